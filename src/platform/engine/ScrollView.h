#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace twinsight {

class View;

// A scroll view: the child at `contentPath` slides inside the view's
// rectangle, which clips it. Vertical (the default): the content is anchored
// to the top and as tall as its rows; the normalised position is 1 at the
// top and 0 at the bottom. Horizontal: the content is anchored to the left
// and as wide as its cards; the normalised position is 0 at the left and 1
// at the right. Dragging scrolls, with a little glide after release; so
// does the mouse wheel (up shows what lies above, or to the left). The
// content may carry a layout group with fitContent, or be stacked by
// RebuildLayout.
// Template properties: {"type": "ScrollView", "content": "Content",
// "horizontal": false, "spacing": 10, "padding": 10}.
class ScrollView : public Component {
  public:
    std::string TypeName() const override { return "ScrollView"; }

    std::string contentPath = "Content";
    bool horizontal = false;
    float spacing = 10.0f;  // between rows, for RebuildLayout
    float padding = 10.0f;  // before the first and after the last row

    View* Content() const;
    // How far the content can move (0 when it fits).
    float ScrollRange() const;
    float NormalizedPosition() const;
    void SetNormalizedPosition(float position);
    // Stacks the active children of the content top to bottom (left to
    // right) with `spacing` and makes the content as long as they are.
    void RebuildLayout();
    // Moves the content to the nearest place where a row begins at the
    // window's start (after the padding), so that a list at rest whose
    // window holds whole rows shows no row cut in part.
    void SnapToRows();

    bool IsPointerTarget() const override { return true; }
    bool ClipsChildren() const override { return true; }
    bool HandlesPointer() const override { return true; }
    bool WantsDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e, bool inside) override;
    // A wheel step moves the list by about a row; a list that fits lets the
    // wheel go on to what holds it.
    bool OnPointerWheel(float steps, Vec2 canvas) override;
    bool Configure(const nlohmann::json& properties, std::string& error) override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void AnchorContent();
    void SetOffset(float offset);
    float Offset() const;
    bool dragging_ = false;
    float last_ = 0.0f;  // pointer position along the axis
    float velocity_ = 0.0f;
};

}  // namespace twinsight
