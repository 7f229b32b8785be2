#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "core/Payload.h"

namespace twinsight {

class EventsManager;

// One listener of one event of the bus, held by the object that listens:
// it listens from its making until it is destroyed or reset, so an object
// that is gone is never called, whether or not it said goodbye. The bus
// keeps only a weak reference to the handler and the subscription keeps
// nothing of the bus, so either may go first. Movable, not copyable; an
// empty one (default-made, moved from or reset) listens to nothing.
//
//     coins_ = Subscription(events, EventsManager::ON_UPDATE_COINS,
//                           [this](const Payload*) { OnCoins(); });
//     ...
//     coins_.Reset();  // or let the holder's destructor do it
class Subscription {
  public:
    // `data` is null when the event carries none.
    using Handler = std::function<void(const Payload* data)>;

    Subscription() = default;
    // Appends `handler` to the listeners of `eventName` (creating the event
    // first): it runs on every raise until this subscription ends.
    Subscription(EventsManager& events, const std::string& eventName, Handler handler);
    // A member function of `owner` as the handler, taking the payload or
    // nothing: Subscription(events, name, this, &CoinsPanel::OnCoins).
    template <class T, class M>
    Subscription(EventsManager& events, const std::string& eventName, T* owner, M method)
        : Subscription(events, eventName, [owner, method](const Payload* data) {
              if constexpr (std::is_invocable_v<M, T*, const Payload*>)
                  (owner->*method)(data);
              else
                  (owner->*method)();
          }) {}
    Subscription(Subscription&&) noexcept = default;
    // Ends the subscription held before taking the other one.
    Subscription& operator=(Subscription&&) noexcept = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() = default;

    // Stops listening now; a raise in progress does not call it any more.
    void Reset() { handler_.reset(); }
    bool Active() const { return handler_ != nullptr; }

  private:
    std::shared_ptr<Handler> handler_;
};

}  // namespace twinsight
