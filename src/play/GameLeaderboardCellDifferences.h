#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace twinsight {

class Level;

// One row of dots in a leaderboard row: dot k stands for difference k of
// one level, lit when that participant has found it.
class GameLeaderboardCellDifferences : public Component {
  public:
    static constexpr const char* kDotActive = "Images/Game/LeaderboardCell/dotActive@2x";
    static constexpr const char* kDotInactive = "Images/Game/LeaderboardCell/dotInactive@2x";

    std::string TypeName() const override { return "GameLeaderboardCellDifferences"; }
    void Bind(FieldBinder& binder) override;

    void HideAll();
    // One dot per difference of `level`, lit for the found ones.
    void Show(const Level& level);

    std::vector<View*> differences;

  protected:
    void Awake() override { HideAll(); }
};

}  // namespace twinsight
