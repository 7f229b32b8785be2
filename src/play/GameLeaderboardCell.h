#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Subscription.h"
#include "platform/Lifetime.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

namespace twinsight {

class Button;
class GameLeaderboardCellAllert;
class GameLeaderboardCellDifferences;
class GameOpponent;
class Image;
class Text;

// One row of the in-match leaderboard: a participant's place, points of
// the current round, avatar, name, freeze marker and one row of dots per
// level. Every row re-sorts itself among its siblings on each find and
// freeze, so the rows always stand in ranking order.
class GameLeaderboardCell : public Component {
  public:
    static constexpr const char* kTag = "leaderboard_game_cell";

    std::string TypeName() const override { return "GameLeaderboardCell"; }
    void Bind(FieldBinder& binder) override;

    void Init(std::shared_ptr<GameOpponent> participant);
    // Place, points, freeze marker, sibling position and dots.
    void UpdateRow();

    Text* userPoints = nullptr;
    Text* userName = nullptr;
    Text* userPlace = nullptr;
    Image* userAvatar = nullptr;
    GameLeaderboardCellDifferences* row_1 = nullptr;
    GameLeaderboardCellDifferences* row_2 = nullptr;
    GameLeaderboardCellDifferences* row_3 = nullptr;
    Image* frozenImage = nullptr;
    GameLeaderboardCellAllert* allertImage = nullptr;
    Button* button = nullptr;
    std::shared_ptr<GameOpponent> user;
    std::function<void(Vec3 position, const std::string& uuid)> onPress;
    // Rows of the live leaderboard move among their siblings; copies laid
    // over them (the freeze picker's) keep their place.
    bool sortSiblings = true;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Entry {
        const GameOpponent* participant;
        float points;
    };
    void OnEvent();
    std::vector<Entry> order_;
    Lifetime lifetime_;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
