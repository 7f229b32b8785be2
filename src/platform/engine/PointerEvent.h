#pragma once

#include "platform/engine/Handle.h"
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
    // The topmost view that takes pointers under the press (for a move or a
    // release, under the press they belong to): the press is that view's,
    // whatever lies below it. Null over nothing.
    Handle<View> target;
    // Whether the press belongs to `area` or something inside it, so code
    // that reads the frame's raw touches for a part of the screen (the
    // pictures) leaves alone what an overlay above that part took.
    bool Over(const View* area) const;
};

}  // namespace twinsight
