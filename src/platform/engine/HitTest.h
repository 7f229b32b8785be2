#pragma once

#include "platform/engine/Vector.h"

namespace twinsight {

// 2D hit tests of shapes given by centre, full size and rotation (degrees,
// counter-clockwise), as the difference zones of the pictures are. Points
// on the edge count as inside.
struct HitTest {
    static bool InRectangle(Vec2 center, Vec2 size, float rotationDegrees, Vec2 point);
    static bool InEllipse(Vec2 center, Vec2 size, float rotationDegrees, Vec2 point);
};

}  // namespace twinsight
