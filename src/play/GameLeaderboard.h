#pragma once

#include <vector>

#include "core/Subscription.h"
#include "platform/engine/Component.h"

namespace twinsight {

class GameLeaderboardCell;

// The live leaderboard of the match: one row per participant still in it,
// rebuilt as the match moves on to a level and laid out side by side (or
// one under the other) in ranking order.
class GameLeaderboard : public Component {
  public:
    std::string TypeName() const override { return "GameLeaderboard"; }
    void Bind(FieldBinder& binder) override;
    bool Configure(const nlohmann::json& properties, std::string& error) override;

    void Rebuild();

    std::vector<GameLeaderboardCell*> users;
    // The distance between two row centres, in canvas units (x, y).
    Vec2 step{230, 0};

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void OnUpdateLeaderboard();
    Routine RebuildAtEndOfFrame();
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
