#pragma once

#include <map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

namespace twinsight {

class GameSide;

// Zooming into the two pictures together: the mouse wheel or a two-finger
// pinch zooms about the point under it, dragging moves the zoomed pictures,
// and a double tap on zoomed pictures puts them back. Only presses that
// belong to the pictures count (not those on a panel or dialog over them). Both pictures always
// show the same part, so a difference can be compared side by side at any zoom. Sits on the
// pictures' area ("sides"); the zones ride on the pictures and stay hittable.
class PictureZoom : public Component {
  public:
    static constexpr float kMaxZoom = 3.0f;

    std::string TypeName() const override { return "PictureZoom"; }

    float Zoom() const { return zoom_; }
    Vec2 Pan() const { return pan_; }
    bool Zoomed() const { return zoom_ > 1.001f; }
    // Zooms by `factor` about a canvas point over one of the pictures.
    void ZoomAt(Vec2 canvas, float factor);
    // Moves the zoomed pictures by a canvas distance.
    void PanBy(Vec2 canvas);
    void Reset();
    // The real time of the last double tap (the sides drop the taps it ate:
    // the one before it, still waiting, and its own).
    double LastDoubleTap() const { return lastDoubleTap_; }
    bool OnPointerWheel(float steps, Vec2 canvas) override;

  protected:
    void Update() override;

  private:
    std::vector<GameSide*> Sides() const;
    GameSide* SideAt(Vec2 canvas) const;
    void Apply();

    float zoom_ = 1.0f;
    Vec2 pan_{0, 0};
    std::map<int, Vec2> fingers_;
    float pinchDistance_ = 0.0f;
    bool dragging_ = false;
    Vec2 dragFrom_{0, 0};
    double lastTapTime_ = -10.0;
    Vec2 lastTapAt_{0, 0};
    double lastDoubleTap_ = -10.0;
};

}  // namespace twinsight
