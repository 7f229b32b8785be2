#include "core/CustomEvent.h"

namespace twinsight {

void CustomEvent::AddListener(const std::shared_ptr<Subscription::Handler>& handler) {
    std::erase_if(listeners_, [](const auto& listener) { return listener.expired(); });
    listeners_.push_back(handler);
}

void CustomEvent::Invoke(const Payload* data) {
    const std::vector<std::weak_ptr<Subscription::Handler>> snapshot = listeners_;
    for (const auto& listener : snapshot) {
        // Held for the call: a handler that ends its own subscription
        // finishes running.
        if (const std::shared_ptr<Subscription::Handler> handler = listener.lock())
            (*handler)(data);
    }
}

size_t CustomEvent::ListenerCount() const {
    size_t alive = 0;
    for (const auto& listener : listeners_) alive += !listener.expired();
    return alive;
}

}  // namespace twinsight
