/*
 * Wraps the handler in a shared pointer kept here, then gives it to the bus.
 */
#include "core/Subscription.h"

#include "core/EventsManager.h"

namespace twinsight {

Subscription::Subscription(EventsManager& events, const std::string& eventName, Handler handler)
    : handler_(std::make_shared<Handler>(std::move(handler))) {
    events.Add(eventName, handler_);
}

}  // namespace twinsight
