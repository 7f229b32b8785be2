/*
 * Actions posted from any thread collect in queue_ under the mutex. RunPending swaps them into
 * running_ and runs them in posting order on the UI thread. RunUntil repeats that, sleeping on
 * posted_ between batches.
 */
#include "platform/engine/Dispatcher.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace twinsight {

namespace {
// Initialised while the program starts, on the thread that runs main().
const std::thread::id kUiThread = std::this_thread::get_id();
}  // namespace

bool Dispatcher::IsUiThread() {
    return std::this_thread::get_id() == kUiThread;
}

void Dispatcher::FailOffUiThread(const char* function) {
    std::fprintf(stderr, "UI thread rule broken: %s called off the UI thread\n", function);
    std::fflush(stderr);
    std::abort();
}

Dispatcher& Dispatcher::Main() {
    static Dispatcher instance;
    return instance;
}

void Dispatcher::Post(Action action) {
    if (!action) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(action));
    }
    posted_.notify_one();
}

size_t Dispatcher::RunPending() {
    TS_ASSERT_UI_THREAD();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping keeps the lock short and leaves it free while the actions run, so an action may
        // call Post without deadlock.
        running_.swap(queue_);
    }
    const size_t count = running_.size();
    for (auto& action : running_) action();
    running_.clear();
    return count;
}

size_t Dispatcher::RunUntil(std::chrono::steady_clock::time_point deadline) {
    TS_ASSERT_UI_THREAD();
    size_t ran = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The predicate is tested once more at the deadline, so work already queued by then
            // still runs.
            if (!posted_.wait_until(lock, deadline, [this] { return !queue_.empty(); })) return ran;
        }
        ran += RunPending();
    }
}

size_t Dispatcher::PendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

}  // namespace twinsight
