/*
 * Finds the hole child by its path on each call and tests points against its rectangle, rounded
 * rectangle or ellipse. InHole brings a canvas point into the child's own space and leaves the
 * shape to InShape, so moving or rotating the child moves the hole with it. Without a matching
 * child no point is in the hole.
 */
#include "platform/engine/HoleMask.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/JsonProps.h"
#include "platform/engine/View.h"

namespace twinsight {

View* HoleMask::Hole() const {
    View* hole = GetView() ? GetView()->Find(holePath) : nullptr;
    // Only a child of the mask's own view: it is drawn after the rest.
    return hole && hole->Parent() == GetView() ? hole : nullptr;
}

bool HoleMask::InHole(Vec2 canvas) const {
    const View* hole = Hole();
    return hole && hole->ActiveSelf() && InShape(hole->LocalToCanvas().Inverse().Apply(canvas));
}

bool HoleMask::InShape(Vec2 p) const {
    const View* hole = Hole();
    if (!hole) return false;
    const Vec2 lo = hole->RectMin(), hi = hole->RectMax();
    if (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y) return false;
    const Vec2 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    if (shape == Shape::Ellipse) {
        if (half.x <= 0 || half.y <= 0) return false;
        const float dx = (p.x - centre.x) / half.x, dy = (p.y - centre.y) / half.y;
        return dx * dx + dy * dy <= 1.0f;
    }
    // Capped at half the shorter side, so the clamp bounds below cannot cross.
    const float r = std::min({cornerRadius, half.x, half.y});
    if (r <= 0) return true;
    // Outside the rounded corner: farther than r from the corner's centre.
    const float cx = std::clamp(p.x, lo.x + r, hi.x - r), cy = std::clamp(p.y, lo.y + r, hi.y - r);
    // For a rectangle from (0, 0) to (100, 40) with r = 10, the point (2, 2) clamps to (10, 10),
    // and 64 + 64 = 128 is more than 100, so it is outside.
    return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= r * r;
}

bool HoleMask::Configure(const nlohmann::json& p, std::string& error) {
    // Starts from the present shape, so a missing key keeps it.
    std::string shapeName = shape == Shape::Ellipse ? "ellipse" : "rect";
    if (!JsonProps::Text(p, "hole", holePath, error) ||
        !JsonProps::Text(p, "shape", shapeName, error) ||
        !JsonProps::Number(p, "cornerRadius", cornerRadius, error))
        return false;
    if (shapeName != "rect" && shapeName != "ellipse") {
        error = "shape must be \"rect\" or \"ellipse\", not \"" + shapeName + "\"";
        return false;
    }
    shape = shapeName == "ellipse" ? Shape::Ellipse : Shape::Rect;
    return true;
}

}  // namespace twinsight
