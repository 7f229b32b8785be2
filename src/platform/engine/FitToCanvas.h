#pragma once

#include "platform/engine/Component.h"

namespace twinsight {

// Keeps a centred panel on the screen: when the panel, with the rectangles
// of its direct children (a close button standing over its corner), is
// wider or taller than the canvas (a near-square screen is only 760 units
// wide), it is scaled down, keeping its shape, until it fits with a small
// margin; where it fits it keeps the scale it had. Follows the screen as it
// changes. Template properties: {"type": "FitToCanvas"}.
class FitToCanvas : public Component {
  public:
    std::string TypeName() const override { return "FitToCanvas"; }
    // The share of the canvas the panel may fill.
    static constexpr float kRoom = 0.98f;

  protected:
    void Awake() override;
    void Update() override;
    void OnScreenResized() override { Update(); }

  private:
    Vec2 restScale_{1, 1};
    bool fitted_ = false;
};

}  // namespace twinsight
