#pragma once

#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace twinsight {

// Draws a sprite (by resource path, "Images/...") or, without one, a filled
// panel, over the view's rectangle, tinted by `color` (alpha included).
// Panels may have rounded corners and a soft drop shadow. By default an
// image blocks the pointer, so taps do not fall through a panel or a dimmed
// backdrop to what lies below. With a ring thickness the panel is a ring
// instead: the arc of the circle inside the rectangle from `ringStart`
// degrees (0 straight up, clockwise) around by `ringFill` of a turn (a
// progress ring).
// Template properties: {"type": "Image", "sprite": "Images/..." (none: a
// panel), "color": "#RRGGBB[AA]" or [r, g, b, a] (white), "alpha": 0..1,
// "cornerRadius": 0, "shadow": 0 (canvas units), "preserveAspect": false,
// "raycastTarget": true, "spritePivot": [0.5, 0.5], "ringThickness": 0
// (canvas units, 0: no ring), "ringStart": 0 (degrees), "ringFill": 1 (0..1)}.
class Image : public Component {
  public:
    std::string TypeName() const override { return "Image"; }

    std::string sprite;  // resource path, "" for a plain panel
    Color color{1, 1, 1, 1};
    float cornerRadius = 0.0f;  // canvas units, panels only
    float shadow = 0.0f;        // drop shadow distance in canvas units, 0 = none
    bool preserveAspect = false;
    bool raycastTarget = true;
    Vec2 spritePivot{0.5f, 0.5f};
    float ringThickness = 0.0f;  // canvas units; 0 = a panel, not a ring
    float ringStart = 0.0f;      // degrees clockwise from straight up
    float ringFill = 1.0f;       // share of a whole turn, 0..1

    void SetSprite(std::string path) { sprite = std::move(path); }
    void SetAlpha(float alpha) { color.a = alpha; }

    bool IsPointerTarget() const override { return raycastTarget; }
    bool Configure(const nlohmann::json& properties, std::string& error) override;
};

}  // namespace twinsight
