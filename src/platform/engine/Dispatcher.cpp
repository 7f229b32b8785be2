#include "platform/engine/Dispatcher.h"

namespace twinsight {

Dispatcher& Dispatcher::Main() {
    static Dispatcher instance;
    return instance;
}

void Dispatcher::Post(Action action) {
    if (!action) return;
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(action));
}

size_t Dispatcher::RunPending() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_.swap(queue_);
    }
    const size_t count = running_.size();
    for (auto& action : running_) action();
    running_.clear();
    return count;
}

size_t Dispatcher::PendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

}  // namespace twinsight
