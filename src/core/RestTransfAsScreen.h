#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace twinsight {

// Stretches its view over the whole parent when the view starts (anchors
// (0, 0) to (1, 1), no size difference, no offset), so backgrounds and
// blockers fill the screen whatever its shape.
class RestTransfAsScreen : public Component {
  public:
    std::string TypeName() const override { return "RestTransfAsScreen"; }

  protected:
    void Start() override;
};

}  // namespace twinsight
