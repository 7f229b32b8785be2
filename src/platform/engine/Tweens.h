#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Tween.h"

namespace twinsight {

// The tween manager. Every tween is owned by a view and is killed when that
// view is destroyed; the frame loop advances them after the timed routines.
class Tweens {
  public:
    static Tweens& Main();

    // Moves the view's pivot to a world position.
    Tween& Move(View* view, Vec3 world, double seconds);
    // Moves the view's local position to `local`.
    Tween& MoveLocal(View* view, Vec3 local, double seconds);
    // Moves the view's local position by `offset`.
    Tween& MoveBy(View* view, Vec3 offset, double seconds);
    // Scales the view to `scale`.
    Tween& Scale(View* view, Vec2 scale, double seconds);
    // Rotates the view by `degrees` (counter-clockwise) from where it is.
    Tween& RotateBy(View* view, float degrees, double seconds);
    // Moves the view through world points at an even speed (the view's
    // position when it begins is the first point).
    Tween& Path(View* view, std::vector<Vec3> worldPoints, double seconds);
    // Drives a value from `from` to `to`, handing each step to `onValue`.
    Tween& Value(View* owner, float from, float to, double seconds,
                 std::function<void(float)> onValue);
    // Calls `callback` after `seconds` (a tween with only a delay).
    Tween& DelayedCall(View* owner, double seconds, std::function<void()> callback);

    void Kill(Tween::Id id);
    // Kills every tween of the view (without completion callbacks).
    void KillAll(const View* view);
    bool IsTweening(const View* view) const;
    size_t Count() const;

    // Frame phase: advances by the frame's game and real steps.
    void Update(double gameDelta, double realDelta);
    void Clear();

  private:
    Tween& Make(View* view, Tween::Kind kind, double seconds);
    void Compact();

    std::vector<std::unique_ptr<Tween>> tweens_;
    Tween::Id nextId_ = 1;
    int updating_ = 0;
};

}  // namespace twinsight
