/*
 * A background thread begun by Start() loops in Run(), storing each probe's result and time under
 * mutex_; Now() only judges that record by its age. Stop() ends the loop and joins the thread, and
 * the destructor calls it, so the thread never outlives the object.
 */
#include "StoreReadiness.h"

#include "TreeStore.h"

namespace twinsight::cloud {

StoreReadiness::StoreReadiness(TreeStore& store, double intervalSeconds)
    : store_(store), interval_(intervalSeconds) {}

StoreReadiness::~StoreReadiness() {
    Stop();
}

void StoreReadiness::Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) return;
    running_ = true;
    thread_ = std::thread([this] { Run(); });
}

void StoreReadiness::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }
    wake_.notify_all();
    // Joined without holding mutex_, which Run() must take again before it can leave its loop.
    if (thread_.joinable()) thread_.join();
}

StoreReadiness::State StoreReadiness::Now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // A check that has not come back within a few intervals is a store that hangs.
    auto age = std::chrono::steady_clock::now() - lastCheck_;
    // With the default interval of 0.5 s a result goes stale after 0.5 * 4 + 1 = 3 s.
    if (lastCheck_ == std::chrono::steady_clock::time_point{} ||
        age > interval_ * 4 + std::chrono::seconds(1))
        return {false, lastOk_ ? "the store does not answer" : lastWhy_};
    return {lastOk_, lastOk_ ? "" : lastWhy_};
}

void StoreReadiness::Run() {
    // A node nobody writes: reading it is one index look-up.
    static const TreePath kProbe = *TreePath::Parse("readinessCheck", nullptr);
    std::unique_lock<std::mutex> lock(mutex_);
    while (running_) {
        // Released during the read, so a hanging store cannot block Now().
        lock.unlock();
        std::string error;
        bool ok = store_.Read("config", kProbe, &error).has_value();
        lock.lock();
        lastOk_ = ok;
        lastWhy_ = ok ? "" : error;
        lastCheck_ = std::chrono::steady_clock::now();
        wake_.wait_for(lock, interval_, [this] { return !running_; });
    }
}

}  // namespace twinsight::cloud
