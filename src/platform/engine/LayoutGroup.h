#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace twinsight {

class View;

// The base of the layout groups (VerticalLayoutGroup, HorizontalLayoutGroup,
// GridLayoutGroup): a component that places the active children of its view
// in sibling order, so moving a row with View::SetSiblingIndex moves it on
// screen. Every enabled group lays out once per frame, in the frame's layout
// phase after all updates, innermost groups first (so a group that fits its
// content has its size before its parent places it); Rebuild does it at
// once. Children keep their own size unless the group says otherwise; a
// child with an enabled LayoutElement whose ignoreLayout is set is left
// alone. Children are placed by their rectangles, whatever their anchors.
// Template properties shared by every group: "padding": n or [left, right,
// top, bottom] (canvas units, 0), "childAlignment": "UpperLeft" |
// "UpperCenter" | "UpperRight" | "MiddleLeft" | "MiddleCenter" |
// "MiddleRight" | "LowerLeft" | "LowerCenter" | "LowerRight" (UpperLeft),
// "fitContent": false (the group's own rectangle grows or shrinks along its
// main axis to hold the children, about its pivot).
class LayoutGroup : public Component {
  public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    Padding padding;
    Alignment childAlignment = Alignment::UpperLeft;
    bool fitContent = false;

    // Lays the children out now.
    void Rebuild() { Arrange(); }
    // The layout phase of the frame: every enabled group, innermost first.
    static void LayoutAll();

    bool Configure(const nlohmann::json& properties, std::string& error) override;

  protected:
    virtual void Arrange() = 0;
    void OnEnable() override;
    void OnDisable() override;

    // Whether the group places this child.
    static bool Laid(const View& child);
    // Where the free space goes: 0 left/bottom, 0.5 centre, 1 right/top.
    float AlignX() const;
    float AlignY() const;
    // The group's rectangle minus the padding, in its own space.
    void Inner(Vec2& lo, Vec2& hi) const;
    // Sets a view's size on one axis (0 = x, 1 = y), keeping its pivot point.
    static void SetAxisSize(View& view, int axis, float size);
    // Moves a view so that the lower-left corner of its rectangle (before
    // rotation and scale) is at `corner` in its parent's space.
    static void PlaceCorner(View& view, Vec2 corner);

  private:
    static std::vector<LayoutGroup*>& Enabled();
};

}  // namespace twinsight
