#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

namespace twinsight {

// One coin of a reward burst. FlyGroup bursts ten of them from `to` into
// the coins panel at `from` (the reward popups call it with the panel's
// local position and the popup centre), each with its own small delay.
class FlyCoins : public Component {
  public:
    static constexpr const char* kTemplate = "Prefabs/Common/FlyCoins";
    static constexpr int kCoins = 10;

    std::string TypeName() const override { return "FlyCoins"; }

    // Returns how many coins set off (0 when the template is missing).
    static int FlyGroup(Vec3 from, Vec3 to, View* parent);
};

}  // namespace twinsight
