#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace twinsight {

// The main-thread dispatcher: a queue of actions that any thread may post
// into and that the UI thread runs once per frame (after the routines and
// tweens, before rendering). Completions of platform services reach game
// code only through it, so game code never needs locks.
//
// It also knows the UI thread: the thread that started the process (it is
// recorded while the program starts, before any other thread exists). The
// view tree, the profile operations and the event bus check it with
// TS_ASSERT_UI_THREAD() in builds with TS_THREAD_CHECKS (every build but
// Release, the tests' included), so a call from a worker thread stops the
// program at the call instead of corrupting state somewhere later.
class Dispatcher {
  public:
    using Action = std::function<void()>;

    // Whether the calling thread is the UI thread.
    static bool IsUiThread();
    // Ends the program with a message naming `function` and the broken rule;
    // what TS_ASSERT_UI_THREAD() does off the UI thread.
    [[noreturn]] static void FailOffUiThread(const char* function);

    // The process-wide dispatcher the frame loop drains.
    static Dispatcher& Main();

    // Queues an action; safe from any thread.
    void Post(Action action);

    // Runs every action queued so far (actions posted while running wait for
    // the next call). Returns how many ran. UI thread only (checked).
    size_t RunPending();

    // Runs actions as they are posted until `deadline`, then returns how many
    // ran. A paced frame loop spends the rest of a frame here instead of
    // sleeping, so an answer that arrives between two frames is taken at once
    // and a chain of requests (each issued by the answer of the one before)
    // is not held to one link per frame. UI thread only (checked).
    size_t RunUntil(std::chrono::steady_clock::time_point deadline);

    // Number of queued actions; for tests and diagnostics.
    size_t PendingCount() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::vector<Action> queue_;
    std::vector<Action> running_;
};

}  // namespace twinsight

// Stops the program when the enclosing function runs off the UI thread; a
// no-op in builds without TS_THREAD_CHECKS.
#if TS_THREAD_CHECKS
#define TS_ASSERT_UI_THREAD()                                              \
    do {                                                                   \
        if (!::twinsight::Dispatcher::IsUiThread())                        \
            ::twinsight::Dispatcher::FailOffUiThread(__PRETTY_FUNCTION__); \
    } while (false)
#else
#define TS_ASSERT_UI_THREAD() \
    do {                      \
    } while (false)
#endif
