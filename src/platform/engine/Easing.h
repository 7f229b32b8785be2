#pragma once

namespace twinsight {

// Easing curves of tweens: each maps progress 0..1 to an eased 0..1 (the
// back curves overshoot a little on purpose).
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
};

// The eased value of `t` (clamped to 0..1 first).
float Evaluate(Ease ease, float t);

}  // namespace twinsight
