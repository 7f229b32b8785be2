#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

namespace twinsight {

class View;

// The coin flight of every reward: FlyGroup sends ten coins, each made from
// the "Prefabs/ui/FlyCoins" template (this component marks one coin),
// from where the prize is shown into the coins counter, each on a delay of
// its own, with the coin sound; a coin destroys itself when it lands. The
// match's reward popups use the burst (small coins scattered at random that
// shrink on the way); the chest prizes, the daily bonus and the shop use the
// stream (larger coins leaving in a ring one after another and speeding up
// towards the counter).
class FlyCoins : public Component {
  public:
    static constexpr const char* kTemplate = "Prefabs/ui/FlyCoins";
    static constexpr int kCoins = 10;

    enum class Look { Burst, Stream };

    std::string TypeName() const override { return "FlyCoins"; }

    // `counter` is where the coins land and `source` where they set off,
    // both local positions in `parent`. Returns how many coins set off (0
    // without a parent, fewer when the template is missing: each coin that
    // cannot be made is logged and skipped).
    static int FlyGroup(Vec3 counter, Vec3 source, View* parent, Look look = Look::Burst);

    // Seconds from the start of a flight until its first coin lands, and
    // until its last one does (for the burst, the latest its random delays
    // allow): a counter the coins fly into counts up between the two.
    static double FirstLandingSeconds(Look look);
    static double LastLandingSeconds(Look look);
};

}  // namespace twinsight
