#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace twinsight {

// Shows the view and everything below it except inside one shape, the hole:
// the rectangle of the child named `holePath` (a child of this view, not a
// grandchild), which code moves, sizes and
// rotates freely (the tutorials darken the screen around one button or
// zone). The hole is a rectangle with `cornerRadius` or an ellipse. The hole
// child itself draws normally (a highlight ring), and a tap inside the hole
// goes through to whatever lies below.
// Template properties: {"type": "HoleMask", "hole": "Hole" (a child's name),
// "shape": "rect" | "ellipse", "cornerRadius": 0 (canvas units)}.
class HoleMask : public Component {
  public:
    enum class Shape { Rect, Ellipse };
    std::string TypeName() const override { return "HoleMask"; }

    std::string holePath = "Hole";
    Shape shape = Shape::Rect;
    float cornerRadius = 0.0f;

    View* Hole() const;
    // Whether a canvas point lies inside the hole's shape.
    bool InHole(Vec2 canvas) const;
    // The same for a point in the hole view's own space.
    bool InShape(Vec2 local) const;

    bool Configure(const nlohmann::json& properties, std::string& error) override;
};

}  // namespace twinsight
