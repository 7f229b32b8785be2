#pragma once

#include "core/Subscription.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Image;

// The blinking background of the player's leaderboard row: blue and red
// every half second while the player has exactly one difference left in
// the round's last level, so the player sees the round is at stake.
class GameLeaderboardCellAllert : public Component {
  public:
    static constexpr const char* kBlue = "Images/Game/LeaderboardCell/bckUserCardBlue@2x";
    static constexpr const char* kRed = "Images/Game/LeaderboardCell/bckUserCardRed@2x";

    std::string TypeName() const override { return "GameLeaderboardCellAllert"; }

    // Marks the row as the player's (or not) and listens accordingly.
    void SetMe(bool value);
    // Re-evaluates the blinking after any find.
    void OnFind();
    bool Running() const { return running_; }

    bool me = false;
    float time_ = 0.0f;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Listen(bool on);
    void StopBlinking();
    Routine Blink(Image* image);

    bool running_ = false;
    // The player's finds, heard only by the player's own row.
    Subscription findSubscription_;
    Routines::Id routine_ = 0;
};

}  // namespace twinsight
