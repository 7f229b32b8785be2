#pragma once

#include <string>
#include <vector>

#include "core/Subscription.h"
#include "platform/engine/Vector.h"
#include "ui/PopupBase.h"

namespace twinsight {

class BoosterView;
class GameLeaderboardCell;
class Text;

// The freeze booster's target picker: pressable copies of the opponents'
// leaderboard rows lie over the live ones; pressing one pays for a freeze
// and freezes that opponent for ten seconds. Pressing the lit freeze button
// again cancels.
class PopupTutorialFrozen : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupTutorialFrozen"; }
    void Bind(FieldBinder& binder) override;

    // Freezes the participant `uuid` (nothing when already frozen).
    void Freeze(Vec3 target, const std::string& uuid);
    // Lays each shown copy over the live row of the same participant.
    void AlignRows();

    std::vector<GameLeaderboardCell*> users;
    BoosterView* boosterView = nullptr;
    // "Choose an opponent", over the darkened pictures.
    Text* prompt = nullptr;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnScreenResized() override;

  private:
    Routine Prepare();
    Routine Apply(std::string uuid);
    bool freezing_ = false;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
