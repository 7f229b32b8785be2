#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace twinsight {

class Image;

// A ring of beads around a round button that fills clockwise from the top:
// `endAngle` runs from `fullAngle` (nothing done) down to 0 (all done), and
// the beads of the done part light up. The beads are the view's children
// with an Image, in clockwise order.
class ProgressRing : public Component {
  public:
    std::string TypeName() const override { return "ProgressRing"; }

    static constexpr float kFullAngle = 259.0f;
    float endAngle = kFullAngle;

    void SetEndAngle(float angle);
    // The lit share, 0..1.
    float Filled() const;

  protected:
    void Start() override;

  private:
    void Paint();
};

}  // namespace twinsight
