#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "match/FrozenAction.h"
#include "match/Level.h"
#include "match/Statistics.h"

namespace twinsight {

class Game;
class RoundResults;

// One round of a game: its levels in play order, the freezes scheduled in
// it, its weights in the game score and its statistics counters. After each
// round the participant with the fewest points is eliminated.
class Round {
  public:
    Round() = default;
    Round(std::int32_t id_, std::vector<Level> levels_, std::vector<FrozenAction> actions_)
        : id(id_), levels(std::move(levels_)), actions(std::move(actions_)) {}
    // From a round object: "id" (0), "levels" (array, empty), "actions"
    // (object whose "frozen" maps a FrozenAction::Type name to a count;
    // each count adds that many unscheduled actions; unknown names add
    // nothing). where names the round in log lines about malformed members.
    explicit Round(const nlohmann::json& data, std::string_view where = "round");

    // id, a clone of every level and every action; the weights are not
    // copied (0) and the statistics are fresh.
    Round Clone() const;

    // The first level with that id, or null.
    Level* GetLevel(std::int32_t levelId);
    const Level* GetLevel(std::int32_t levelId) const;
    // Found differences over all levels.
    std::int32_t GetPassedDifferencesCount() const;
    // Whether some action has both that type and that position.
    bool IfHasFrozenActionFor(std::int32_t position, FrozenAction::Type type) const;
    // The first action with that type and position becomes unscheduled, so
    // it cannot fire again.
    void ClearFrozenAction(std::int32_t position, FrozenAction::Type type);

    // Scoring and statistics of this round (defined with the scoring rules).
    RoundResults CalculatePoints() const;
    void SendStatistics(const Game* game, int exitStatus) const;

    std::int32_t id = 0;  // = index in the game's rounds
    std::vector<Level> levels;
    std::vector<FrozenAction> actions;
    float roundCoefficient = 0.0f;
    float priceForOneDifference = 0.0f;
    Statistics statistics;
};

}  // namespace twinsight
