/*
 * Runs view animations frame by frame. The factory methods store a tween with its target values,
 * and Update then calls Advance, which uses up the delay, calls Begin once to take the start
 * values, and calls Apply to write each eased step to the view. Finished and killed tweens are
 * only marked dead. Compact frees them once no update is running, so callbacks can make or kill
 * tweens while the list is being walked.
 */
#include "platform/engine/Tweens.h"

#include <algorithm>

#include "platform/engine/View.h"

namespace twinsight {

// Settles from_ and to_ once for the tween's whole life. Later loops reuse them, so a restarting
// MoveBy jumps back to its start instead of adding the offset again.
void Tween::Begin() {
    begun_ = true;
    if (!target_) return;
    const RectTransform& r = target_->Rect();
    switch (kind_) {
        case Kind::MoveWorld:
            from_ = target_->WorldPosition();
            break;
        case Kind::MoveLocal:
            from_ = r.localPosition;
            break;
        case Kind::MoveBy:
            from_ = r.localPosition;
            to_ = from_ + to_;  // to_ held the offset until now
            break;
        case Kind::Scale:
            from_ = {r.localScale.x, r.localScale.y, 0};
            break;
        case Kind::RotateBy:
            from_ = {r.localRotation, 0, 0};
            to_ = {r.localRotation + to_.x, 0, 0};
            break;
        case Kind::Path: {
            // The view's own position becomes the first point and pathLengths_ the distance
            // covered at each point. From (0,0) through (4,0) and (4,6) the lengths are 0, 4 and
            // 10.
            path_.insert(path_.begin(), target_->WorldPosition());
            pathLengths_.assign(path_.size(), 0.0f);
            for (size_t i = 1; i < path_.size(); ++i)
                pathLengths_[i] = pathLengths_[i - 1] + (path_[i] - path_[i - 1]).Length();
            break;
        }
        case Kind::Value:
        case Kind::Call:
            break;
    }
}

// Writes the state for eased progress `e`, which is not clamped here: a value beyond 0 to 1
// carries the view past its end points.
void Tween::Apply(float e) {
    if (kind_ == Kind::Value) {
        if (onValue_) onValue_(from_.x + (to_.x - from_.x) * e);
        return;
    }
    if (!target_) return;
    RectTransform& r = target_->Rect();
    switch (kind_) {
        case Kind::MoveWorld:
            target_->SetWorldPosition(Vec3::Lerp(from_, to_, e));
            break;
        case Kind::MoveLocal:
        case Kind::MoveBy:
            r.localPosition = Vec3::Lerp(from_, to_, e);
            break;
        case Kind::Scale:
            r.localScale = {from_.x + (to_.x - from_.x) * e, from_.y + (to_.y - from_.y) * e};
            break;
        case Kind::RotateBy:
            r.localRotation = from_.x + (to_.x - from_.x) * e;
            break;
        case Kind::Path: {
            if (path_.empty()) break;
            const float total = pathLengths_.back();
            // With no distance to cover there is no segment to divide by, so the view goes
            // straight to the last point.
            if (total <= 0.0f || path_.size() == 1) {
                target_->SetWorldPosition(path_.back());
                break;
            }
            // Finds the segment holding the travelled distance. With lengths 0, 4 and 10 and e =
            // 0.7, `at` is 7, so i stops at 2 and t = (7 - 4) / 6 = 0.5, halfway along the second
            // segment.
            const float at = total * e;
            size_t i = 1;
            while (i + 1 < path_.size() && pathLengths_[i] < at) ++i;
            const float seg = pathLengths_[i] - pathLengths_[i - 1];
            const float t = seg > 0 ? (at - pathLengths_[i - 1]) / seg : 1.0f;
            target_->SetWorldPosition(Vec3::Lerp(path_[i - 1], path_[i], t));
            break;
        }
        case Kind::Value:
        case Kind::Call:
            break;
    }
}

bool Tween::Advance(double dt) {
    if (!begun_) {
        if (delay_ > 0) {
            delay_ -= dt;
            if (delay_ > 0) return false;
            // A delay of 0.10 and a step of 0.16 leave 0.06 to play at once, so the delay does not
            // round up to a whole frame.
            dt = -delay_;  // the part of the step left after the delay
            delay_ = 0;
        }
        Begin();
    }
    if (kind_ == Kind::Call) return true;
    elapsed_ += dt;
    while (true) {
        // Under PingPong the odd passes run backwards: the second pass has loopsDone_ at 1 and
        // eases 1 - t.
        const bool back = loopType_ == Loop::PingPong && (loopsDone_ % 2 == 1);
        if (duration_ <= 0 || elapsed_ < duration_) {
            const float t = duration_ <= 0 ? 1.0f : static_cast<float>(elapsed_ / duration_);
            const float e = Evaluate(ease_, back ? 1.0f - t : t);
            Apply(e);
            // A zero-length tween falls through to the loop count, because its single step is also
            // the end of the pass.
            if (duration_ > 0) return false;
        }
        ++loopsDone_;
        // A negative loops_ never meets this test, so the tween plays until it is killed. The last
        // Apply lands on the exact end value, which for a backward pass is the start.
        if (loops_ > 0 && loopsDone_ >= loops_) {
            Apply(Evaluate(ease_, back ? 0.0f : 1.0f));
            return true;
        }
        // The overshoot carries into the next pass. With a duration of 0.5 and elapsed_ at 1.2,
        // two passes are counted and the third starts at 0.2.
        elapsed_ = duration_ > 0 ? elapsed_ - duration_ : 0;
        if (duration_ <= 0) {
            Apply(Evaluate(ease_, back ? 0.0f : 1.0f));
            return false;  // endless zero-length loop: one step per frame
        }
    }
}

Tweens& Tweens::Main() {
    static Tweens instance;
    return instance;
}

// Tweens live on the heap, so the returned reference survives growth of the list. Ids start at 1
// and are not reused.
Tween& Tweens::Make(View* view, Tween::Kind kind, double seconds) {
    auto t = std::make_unique<Tween>();
    t->id_ = nextId_++;
    t->kind_ = kind;
    t->target_ = view;
    t->duration_ = seconds < 0 ? 0 : seconds;
    Tween& ref = *t;
    tweens_.push_back(std::move(t));
    return ref;
}

Tween& Tweens::Move(View* view, Vec3 world, double seconds) {
    Tween& t = Make(view, Tween::Kind::MoveWorld, seconds);
    t.to_ = world;
    return t;
}

Tween& Tweens::MoveLocal(View* view, Vec3 local, double seconds) {
    Tween& t = Make(view, Tween::Kind::MoveLocal, seconds);
    t.to_ = local;
    return t;
}

Tween& Tweens::MoveBy(View* view, Vec3 offset, double seconds) {
    Tween& t = Make(view, Tween::Kind::MoveBy, seconds);
    t.to_ = offset;
    return t;
}

Tween& Tweens::Scale(View* view, Vec2 scale, double seconds) {
    Tween& t = Make(view, Tween::Kind::Scale, seconds);
    t.to_ = {scale.x, scale.y, 0};
    return t;
}

Tween& Tweens::RotateBy(View* view, float degrees, double seconds) {
    Tween& t = Make(view, Tween::Kind::RotateBy, seconds);
    t.to_ = {degrees, 0, 0};
    return t;
}

Tween& Tweens::Path(View* view, std::vector<Vec3> worldPoints, double seconds) {
    Tween& t = Make(view, Tween::Kind::Path, seconds);
    t.path_ = std::move(worldPoints);
    // Linear easing is what makes the speed even along the path; a later SetEase changes that.
    t.ease_ = Ease::Linear;
    return t;
}

Tween& Tweens::Value(View* owner, float from, float to, double seconds,
                     std::function<void(float)> onValue) {
    Tween& t = Make(owner, Tween::Kind::Value, seconds);
    t.from_ = {from, 0, 0};
    t.to_ = {to, 0, 0};
    t.onValue_ = std::move(onValue);
    t.ease_ = Ease::Linear;
    return t;
}

// The callback occupies the completion slot and the wait is the delay, so chaining OnComplete or
// SetDelay replaces them.
Tween& Tweens::DelayedCall(View* owner, double seconds, std::function<void()> callback) {
    Tween& t = Make(owner, Tween::Kind::Call, 0);
    t.delay_ = seconds < 0 ? 0 : seconds;
    t.onComplete_ = std::move(callback);
    return t;
}

void Tweens::Kill(Tween::Id id) {
    for (auto& t : tweens_)
        if (t->id_ == id) t->dead_ = true;
    Compact();
}

void Tweens::KillAll(const View* view) {
    // Tweens made without a view have a null target, and this check keeps a null argument from
    // killing them all.
    if (!view) return;
    for (auto& t : tweens_)
        if (t->target_ == view) t->dead_ = true;
    Compact();
}

bool Tweens::IsTweening(const View* view) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [view](const auto& t) { return !t->dead_ && t->target_ == view; });
}

size_t Tweens::Count() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->dead_; }));
}

void Tweens::Update(double gameDelta, double realDelta) {
    ++updating_;
    const size_t count = tweens_.size();  // tweens made now start next frame
    for (size_t i = 0; i < count; ++i) {
        Tween* t = tweens_[i].get();
        if (t->dead_) continue;
        if (t->Advance(t->realTime_ ? realDelta : gameDelta)) {
            // Marked dead before the callback, so IsTweening and Count no longer include this
            // tween when the callback asks.
            t->dead_ = true;
            if (t->onComplete_) {
                // The callback may make or kill tweens; it runs from a copy
                // because compaction may free this tween afterwards.
                auto callback = std::move(t->onComplete_);
                callback();
            }
        }
    }
    --updating_;
    Compact();
}

void Tweens::Compact() {
    // Erasing during an update would shift the indices Update is walking; the outermost Update
    // compacts when it ends.
    if (updating_ > 0) return;
    tweens_.erase(
        std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->dead_; }),
        tweens_.end());
}

// Drops every tween without running completion callbacks.
void Tweens::Clear() {
    for (auto& t : tweens_) t->dead_ = true;
    Compact();
}

}  // namespace twinsight
