#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/Routine.h"

namespace twinsight {

// The scheduler of timed routines. Each running routine belongs to an owner
// (any object address: a component, a manager); stopping the owner's
// routines — which a component does when it is destroyed — ends them without
// resuming them again. The frame loop resumes timed, next-frame and
// condition waits in its routine phase and end-of-frame waits after tweens.
class Routines {
  public:
    using Id = std::uint64_t;

    static Routines& Main();

    // Runs `routine` at once up to its first wait and keeps it until it ends.
    // Returns its id, or 0 when it was empty or finished without waiting.
    Id Start(const void* owner, Routine routine);
    // Stops one routine; unknown or finished ids are ignored.
    void Stop(Id id);
    // Stops every routine of `owner`.
    void StopAll(const void* owner);
    bool IsRunning(Id id) const;
    // Routines still running (all, or of one owner).
    size_t Count() const;
    size_t CountFor(const void* owner) const;

    // Frame phases, called by the frame loop.
    void RunTimed();
    void RunEndOfFrame();
    // Stops everything (tests, shutdown).
    void Clear();

  private:
    struct Entry {
        Id id = 0;
        const void* owner = nullptr;
        Routine::Handle handle;
        bool dead = false;
    };
    void RunPhase(bool endOfFrame);
    // Resumes the innermost waiting routine of the chain when its wait is
    // over, then its callers as their children finish. Returns true when the
    // whole chain has finished.
    static bool Step(Routine::Handle top, bool endOfFrame);
    static bool Resume(Routine::Handle h);
    void Compact();

    std::vector<Entry> entries_;
    Id nextId_ = 1;
    int running_ = 0;
};

}  // namespace twinsight
