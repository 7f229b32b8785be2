/*
 * Keeps started coroutines in a list and resumes those whose wait is over. A wait is recorded in
 * the promise of the coroutine that waits; each phase makes one pass over the list, follows an
 * entry's child links to the innermost coroutine and tests its wait. Stopping only marks an entry
 * dead; Compact destroys the frames and drops the entries once no pass is running.
 */
#include "platform/engine/Routines.h"

#include <algorithm>

#include "platform/engine/GameTime.h"
#include "platform/services/Log.h"

namespace twinsight {

// Returning from here takes the coroutine to its final suspend point, so it counts as done and a
// routine that awaited it goes on as after a normal end.
void Routine::promise_type::unhandled_exception() noexcept {
    Log::Error("A timed routine ended early: an exception left it");
}

namespace detail {
void ArmWait(Routine::promise_type& promise, Routine::Wait kind, double amount) {
    const GameTime& time = GameTime::Main();
    promise.wait = kind;
    promise.amount = amount;
    promise.frame = time.FrameCount();
    // Cleared here, so WaitUntil has to store its predicate after this call; the other way round
    // it would be lost.
    promise.until = nullptr;
    // The target is an absolute time: a wait of 2 s begun at game time 10 is over at 12.
    if (kind == Routine::Wait::GameSeconds) promise.wakeAt = time.Time() + amount;
    if (kind == Routine::Wait::RealSeconds) promise.wakeAt = time.RealTime() + amount;
}
}  // namespace detail

namespace {
// Whether the wait of `p` is over in the current phase.
bool Ready(Routine::promise_type& p, bool endOfFrame) {
    const GameTime& time = GameTime::Main();
    // Keeps a wait of zero seconds from ending in the frame in which it began.
    const bool later = time.FrameCount() > p.frame;
    switch (p.wait) {
        case Routine::Wait::None:
            return !endOfFrame;
        case Routine::Wait::EndOfFrame:
            return endOfFrame;
        case Routine::Wait::NextFrame:
            return !endOfFrame && later;
        case Routine::Wait::GameSeconds:
            return !endOfFrame && later && time.Time() >= p.wakeAt;
        case Routine::Wait::RealSeconds:
            return !endOfFrame && later && time.RealTime() >= p.wakeAt;
        case Routine::Wait::Until:
            return !endOfFrame && (!p.until || p.until());
    }
    return false;
}
}  // namespace

Routines& Routines::Main() {
    static Routines instance;
    return instance;
}

bool Routines::Resume(Routine::Handle h) {
    // Reset before resuming, since the coroutine may record its next wait while it runs; a reset
    // afterwards would erase it.
    h.promise().wait = Routine::Wait::None;
    h.resume();
    return h.done();
}

bool Routines::Step(Routine::Handle top, bool endOfFrame) {
    // Find the innermost routine of the chain: the one that actually waits.
    Routine::Handle leaf = top;
    while (leaf.promise().child) leaf = leaf.promise().child;
    if (!Ready(leaf.promise(), endOfFrame)) return false;
    bool done = Resume(leaf);
    // A finished child lets its caller go on at once, up the chain.
    while (done && leaf != top) {
        // Promises link only downwards, so the caller is found by walking from the top again.
        Routine::Handle parent = top;
        while (parent.promise().child != leaf) parent = parent.promise().child;
        // Unlinked before the frame is destroyed, so the chain never points to a dead child. The
        // caller may then finish too, or wait on something new, which ends the loop.
        parent.promise().child = {};
        leaf.destroy();
        leaf = parent;
        done = Resume(leaf);
    }
    return done && leaf == top;
}

Routines::Id Routines::Start(const void* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    if (Resume(h)) {
        h.destroy();
        return 0;
    }
    // Ids count up from 1, which leaves 0 free to mean that nothing is left running.
    const Id id = nextId_++;
    entries_.push_back(Entry{id, owner, h, false});
    return id;
}

void Routines::Stop(Id id) {
    for (auto& e : entries_)
        if (e.id == id) e.dead = true;
    Compact();
}

void Routines::StopAll(const void* owner) {
    for (auto& e : entries_)
        if (e.owner == owner) e.dead = true;
    Compact();
}

bool Routines::IsRunning(Id id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const Entry& e) { return e.id == id && !e.dead; });
}

size_t Routines::Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

size_t Routines::CountFor(const void* owner) const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [owner](const Entry& e) { return !e.dead && e.owner == owner; }));
}

void Routines::RunTimed() {
    RunPhase(false);
}
void Routines::RunEndOfFrame() {
    RunPhase(true);
}

void Routines::RunPhase(bool endOfFrame) {
    ++running_;
    // Routines started during the pass wait for the next one.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].dead) continue;
        // The handle is copied because a routine may start others during Step, and the growing
        // list can move its entries. Index i stays right, as nothing is removed during a pass.
        Routine::Handle h = entries_[i].handle;
        if (Step(h, endOfFrame)) entries_[i].dead = true;
    }
    --running_;
    Compact();
}

void Routines::Compact() {
    // A routine may stop itself or its owner while it runs: its frame is
    // destroyed only once no routine is executing.
    if (running_ > 0) return;
    auto keep = std::stable_partition(entries_.begin(), entries_.end(),
                                      [](const Entry& e) { return !e.dead; });
    for (auto it = keep; it != entries_.end(); ++it) {
        Routine::Handle h = it->handle;
        // The child is read before its parent's frame is destroyed, because the link lives in that
        // frame.
        while (h) {
            Routine::Handle child = h.promise().child;
            h.destroy();
            h = child;
        }
    }
    entries_.erase(keep, entries_.end());
}

void Routines::Clear() {
    for (auto& e : entries_) e.dead = true;
    Compact();
}

}  // namespace twinsight
