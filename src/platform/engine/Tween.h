#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Easing.h"
#include "platform/engine/Vector.h"

namespace twinsight {

class View;

// One running animation of a view: a move (to a world position, to a local
// position or by an offset), a scale, a rotation by an angle, a move along a
// path of world points, a plain value, or a delayed call. Made by Tweens and
// configured right after with the chained setters; the reference stays valid
// until the tween completes or is killed. Start values are taken when the
// tween begins, after its delay.
class Tween {
  public:
    using Id = std::uint64_t;
    enum class Kind { MoveWorld, MoveLocal, MoveBy, Scale, RotateBy, Path, Value, Call };
    enum class Loop { Restart, PingPong };

    Tween& SetDelay(double seconds) {
        delay_ = seconds < 0 ? 0 : seconds;
        return *this;
    }
    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    // `count` plays in all (-1: forever); each loop restarts or goes back.
    Tween& SetLoops(int count, Loop type = Loop::Restart) {
        loops_ = count == 0 ? 1 : count;
        loopType_ = type;
        return *this;
    }
    // Runs on real time instead of game time (keeps going while paused).
    Tween& SetRealTime(bool real = true) {
        realTime_ = real;
        return *this;
    }
    // Called once, when the last loop ends (not when the tween is killed).
    Tween& OnComplete(std::function<void()> callback) {
        onComplete_ = std::move(callback);
        return *this;
    }
    Id GetId() const { return id_; }
    View* Target() const { return target_; }
    Kind GetKind() const { return kind_; }

  private:
    friend class Tweens;
    void Begin();
    void Apply(float eased);
    // Moves the tween on by `dt`; returns true when it has completed.
    bool Advance(double dt);

    Id id_ = 0;
    Kind kind_ = Kind::Value;
    View* target_ = nullptr;
    double duration_ = 0;
    double delay_ = 0;
    double elapsed_ = 0;  // within the current loop, after the delay
    Ease ease_ = Ease::OutQuad;
    int loops_ = 1;
    int loopsDone_ = 0;
    Loop loopType_ = Loop::Restart;
    bool realTime_ = false;
    bool begun_ = false;
    bool dead_ = false;
    Vec3 from_{}, to_{};
    std::vector<Vec3> path_;
    std::vector<float> pathLengths_;  // cumulative
    std::function<void(float)> onValue_;
    std::function<void()> onComplete_;
};

}  // namespace twinsight
