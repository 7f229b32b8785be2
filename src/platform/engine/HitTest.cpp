/*
 * Turns the point back by the shape's rotation around its centre, so that both tests can compare
 * it with an upright shape centred on the origin.
 */
#include "platform/engine/HitTest.h"

#include <cmath>

#include "platform/engine/Affine.h"

namespace twinsight {

namespace {
// The point in the shape's own frame (unrotated, centred).
Vec2 Local(Vec2 center, float rotationDegrees, Vec2 point) {
    return Affine::Rotate(-rotationDegrees).Apply(point - center);
}
}  // namespace

bool HitTest::InRectangle(Vec2 center, Vec2 size, float rotationDegrees, Vec2 point) {
    const Vec2 p = Local(center, rotationDegrees, point);
    const float eps = 1e-5f;
    return std::fabs(p.x) <= std::fabs(size.x) / 2 + eps &&
           std::fabs(p.y) <= std::fabs(size.y) / 2 + eps;
}

bool HitTest::InEllipse(Vec2 center, Vec2 size, float rotationDegrees, Vec2 point) {
    const float a = std::fabs(size.x) / 2, b = std::fabs(size.y) / 2;
    // An ellipse without width or height contains no point, and leaving here keeps the divisions
    // below from dividing by zero.
    if (a <= 0 || b <= 0) return false;
    const Vec2 p = Local(center, rotationDegrees, point);
    return (p.x * p.x) / (a * a) + (p.y * p.y) / (b * b) <= 1.0f + 1e-5f;
}

}  // namespace twinsight
