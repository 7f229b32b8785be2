#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace twinsight {

// The main-thread dispatcher: a queue of actions that any thread may post
// into and that the UI thread runs once per frame (after the routines and
// tweens, before rendering). Completions of platform services reach game
// code only through it, so game code never needs locks.
class Dispatcher {
  public:
    using Action = std::function<void()>;

    // The process-wide dispatcher the frame loop drains.
    static Dispatcher& Main();

    // Queues an action; safe from any thread.
    void Post(Action action);

    // Runs every action queued so far (actions posted while running wait for
    // the next call). Returns how many ran. UI thread only.
    size_t RunPending();

    // Number of queued actions; for tests and diagnostics.
    size_t PendingCount() const;

  private:
    mutable std::mutex mutex_;
    std::vector<Action> queue_;
    std::vector<Action> running_;
};

}  // namespace twinsight
