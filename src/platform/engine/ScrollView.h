#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace twinsight {

class View;

// A vertical scroll view: the child at `contentPath` (anchored to the top,
// as tall as its rows) slides inside the view's rectangle, which clips it.
// The normalised position is 1 at the top and 0 at the bottom. Dragging
// scrolls, with a little glide after release.
class ScrollView : public Component {
  public:
    std::string TypeName() const override { return "ScrollView"; }

    std::string contentPath = "Content";
    float spacing = 10.0f;  // between rows, for RebuildLayout
    float padding = 10.0f;  // above the first and below the last row

    View* Content() const;
    // How far the content can move (0 when it fits).
    float ScrollRange() const;
    float NormalizedPosition() const;
    void SetNormalizedPosition(float position);
    // Stacks the active children of the content top to bottom with `spacing`
    // and makes the content as tall as they are.
    void RebuildLayout();

    bool IsPointerTarget() const override { return true; }
    bool ClipsChildren() const override { return true; }
    bool HandlesPointer() const override { return true; }
    bool WantsDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e, bool inside) override;
    bool Configure(const nlohmann::json& properties, std::string& error) override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void SetOffset(float offset);
    float Offset() const;
    bool dragging_ = false;
    float lastY_ = 0.0f;
    float velocity_ = 0.0f;
};

}  // namespace twinsight
