#pragma once

#include "platform/engine/Vector.h"

namespace twinsight {

// One finger or the mouse at one moment, in all three spaces.
struct PointerEvent {
    enum class Phase { Began, Moved, Stationary, Ended, Canceled };
    int id = 0;  // the mouse is 0; fingers count from 1
    Phase phase = Phase::Began;
    Vec2 pixel;
    Vec2 canvas;
    Vec2 world;
    // True when a view of the UI (a button, a blocking image, a popup) took it.
    bool overUI = false;
};

}  // namespace twinsight
