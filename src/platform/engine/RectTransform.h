#pragma once

#include "platform/engine/Vector.h"

namespace twinsight {

// The layout of a view inside its parent's rectangle, in canvas units.
// The anchors pick a region of the parent (0..1 on each axis), the offsets
// move the corners of the view's rectangle away from that region, the pivot
// (0..1 inside the rectangle) is the point the view is positioned, scaled and
// rotated about, and localPosition moves the pivot further (z is depth).
// The default is a 100 × 100 box centred in the parent.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 offsetMin{-50.0f, -50.0f};
    Vec2 offsetMax{50.0f, 50.0f};
    Vec2 pivot{0.5f, 0.5f};
    Vec3 localPosition{};
    Vec2 localScale{1.0f, 1.0f};
    float localRotation = 0.0f;  // degrees, counter-clockwise

    // A fixed-size box at the anchor point (anchorMin = anchorMax = anchor).
    void SetSize(Vec2 size) {
        offsetMin = {-size.x * pivot.x, -size.y * pivot.y};
        offsetMax = {size.x * (1.0f - pivot.x), size.y * (1.0f - pivot.y)};
    }
    // Fills the parent's rectangle.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        offsetMin = {0, 0};
        offsetMax = {0, 0};
    }
};

}  // namespace twinsight
