#pragma once

#include "platform/engine/Component.h"

namespace twinsight {

// Clips the view's children to the view's rectangle, as scroll views do
// with their content. The clip follows the view's rotation: a turned card
// shows its picture inside the turned rectangle only, and takes taps only
// there. Template: {"type": "Mask"}.
class Mask : public Component {
  public:
    std::string TypeName() const override { return "Mask"; }
    bool ClipsChildren() const override { return true; }
};

}  // namespace twinsight
