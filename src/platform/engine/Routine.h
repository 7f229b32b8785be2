#pragma once

#include <coroutine>
#include <functional>
#include <utility>

namespace twinsight {

// A timed routine: a C++20 coroutine that spreads one piece of work over
// frames. Inside it, `co_await WaitSeconds(s)` waits game seconds (scaled by
// the time scale), `co_await WaitRealSeconds(s)` waits real seconds,
// `co_await WaitEndOfFrame()` waits for the end of the current frame,
// `co_await NextFrame()` waits one frame, `co_await WaitUntil(pred)` waits
// until a condition holds, and `co_await OtherRoutine()` runs another routine
// to its end first.
//
// A Routine is only a handle until it is started with an owner
// (`Routines::Start(owner, routine)` or `Component::StartRoutine`): it then
// runs at once up to its first wait and is resumed by the frame loop. Every
// routine of an owner stops when the owner stops them or goes away, which is
// why a component's routines never outlive it.
class Routine {
  public:
    enum class Wait { None, GameSeconds, RealSeconds, EndOfFrame, NextFrame, Until };

    struct promise_type {
        Wait wait = Wait::None;
        double amount = 0.0;
        std::function<bool()> until;
        double wakeAt = 0.0;  // game or real seconds, for the timed waits
        long frame = 0;       // frame number at which the wait began
        std::coroutine_handle<promise_type> child;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Game code does not throw; should a library do so inside a
        // routine, the routine ends there and the log says so.
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine over to the scheduler (the Routine becomes empty).
    Handle Release() { return std::exchange(handle_, {}); }

    // `co_await child` inside a routine: the child runs (immediately, up to
    // its first wait) and the caller continues when it has finished.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent) noexcept {
            parent.promise().child = child;
            child.resume();
            if (child.done()) {
                parent.promise().child = {};
                child.destroy();
                return false;  // finished at once: keep running the caller
            }
            parent.promise().wait = Wait::None;
            return true;
        }
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
// Records the wait and the moment it began (defined with the scheduler).
void ArmWait(Routine::promise_type& promise, Routine::Wait kind, double amount);

struct RoutineWait {
    Routine::Wait kind;
    double amount;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { ArmWait(h.promise(), kind, amount); }
    void await_resume() const noexcept {}
};
struct RoutineWaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate || predicate(); }
    void await_suspend(Routine::Handle h) {
        ArmWait(h.promise(), Routine::Wait::Until, 0.0);
        h.promise().until = std::move(predicate);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of game time (affected by the time scale). Resumes in the
// routine phase of the first frame whose game time has reached the target;
// zero or less still waits for the next frame.
inline detail::RoutineWait WaitSeconds(double seconds) {
    return {Routine::Wait::GameSeconds, seconds};
}
// Waits `seconds` of real time (the time scale does not apply).
inline detail::RoutineWait WaitRealSeconds(double seconds) {
    return {Routine::Wait::RealSeconds, seconds};
}
// Waits until the end-of-frame phase of the current frame (after tweens).
inline detail::RoutineWait WaitEndOfFrame() {
    return {Routine::Wait::EndOfFrame, 0.0};
}
// Waits one frame: resumes in the routine phase of the next frame.
inline detail::RoutineWait NextFrame() {
    return {Routine::Wait::NextFrame, 0.0};
}
// Waits until `predicate` is true; checked once per frame in the routine
// phase. Does not wait at all when it is already true.
inline detail::RoutineWaitUntil WaitUntil(std::function<bool()> predicate) {
    return {std::move(predicate)};
}

}  // namespace twinsight
