#pragma once

#include <vector>

#include "core/Subscription.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Payload;

// What flies off a booster button when the player uses a booster (the price
// paid, the trail to the aimed difference). While enabled it hears every
// use that says where the button stands and hands it to the flight, which
// starts from that place in front of the play screen.
class BoosterUseFlight : public Component {
  protected:
    void OnEnable() override;
    void OnDisable() override;
    // A booster was used from the button at world position `from`; the
    // payload also holds "boosterPrice", "targetPosition" and "booster".
    virtual void OnUse(Vec3 from, const Payload& payload) = 0;
    // Moves this view to world position `from`, in front of the play screen.
    void PlaceAt(Vec3 from);

  private:
    void OnUseBooster(const Payload* payload);
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
