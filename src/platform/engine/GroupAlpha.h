#pragma once

#include "platform/engine/Component.h"

namespace twinsight {

// Fades a whole subtree with one value: every image, text, gradient and
// particle at or below the view is drawn with its own alpha times `alpha`
// (times the alpha of the groups above). A group that is not interactable,
// or fully transparent, lets every pointer through its subtree, so a popup
// fading in does not take taps before it can be seen.
// Template properties: {"type": "GroupAlpha", "alpha": 0..1 (1),
// "interactable": true}.
class GroupAlpha : public Component {
  public:
    std::string TypeName() const override { return "GroupAlpha"; }

    float alpha = 1.0f;
    bool interactable = true;

    // Whether this group lets the pointer into its subtree.
    bool TakesPointer() const { return interactable && alpha > 0.0f; }
    // The product of the enabled groups' alphas on `view` and above it.
    static float Effective(const View* view);

    bool Configure(const nlohmann::json& properties, std::string& error) override;
};

}  // namespace twinsight
