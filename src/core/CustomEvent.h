#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/Payload.h"
#include "core/Subscription.h"

namespace twinsight {

// The listeners of one event, in the order they subscribed. It holds each
// handler weakly: the Subscription that made it owns it, and a handler
// whose subscription has ended is skipped and forgotten. Raising it calls a
// snapshot of the list, so listeners may subscribe or end subscriptions
// (their own included) while it runs: one added during a raise is first
// called by the next raise, one ended during a raise is not called any more
// in that raise.
class CustomEvent {
  public:
    void AddListener(const std::shared_ptr<Subscription::Handler>& handler);
    void Invoke(const Payload* data);
    // The listeners whose subscriptions are alive.
    size_t ListenerCount() const;

  private:
    std::vector<std::weak_ptr<Subscription::Handler>> listeners_;
};

}  // namespace twinsight
