#pragma once

#include "platform/engine/Component.h"

namespace twinsight {

// Clips the view's children to the view's rectangle (its bounds on screen),
// as scroll views do with their content.
class Mask : public Component {
  public:
    std::string TypeName() const override { return "Mask"; }
    bool ClipsChildren() const override { return true; }
};

}  // namespace twinsight
