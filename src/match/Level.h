#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "content/GameDifference.h"
#include "match/Opponent.h"

namespace twinsight {

// One pair of pictures of a round. In a catalogue game it only says how many
// differences the pictures have; in a participant's match copy it also holds
// the differences (created by the match setup), the order in which they were
// found and the level's weight within its round.
class Level {
  public:
    // Speed score and time spent of one level (scoring).
    struct LevelResults {
        float points = 0.0f;
        float time = 0.0f;
    };

    Level() = default;
    Level(std::int32_t id_, std::int32_t dif_, std::vector<Opponent> opponents_)
        : id(id_), dif(dif_), opponents(std::move(opponents_)) {}
    // From a level object: "id" (0), "dif" (0), "opponents" (array, empty).
    // where names the level in log lines about malformed members.
    explicit Level(const nlohmann::json& data, std::string_view where = "level");

    // id, dif and the opponents; differences, passedOrder and
    // levelCoefficient start empty / 0 (the match setup fills them).
    Level Clone() const;

    // The first difference with that id, or null.
    GameDifference* GetDifference(std::int32_t differenceId);
    const GameDifference* GetDifference(std::int32_t differenceId) const;
    // The found differences, in list order.
    std::vector<const GameDifference*> GetPassedDifferences() const;
    std::int32_t GetPassedDifferencesCount() const;

    // Scoring of this level (defined with the scoring rules).
    LevelResults CalculatePoints() const;

    std::int32_t id = 0;  // = index in the round; content folder is id + 1
    std::int32_t dif = 0;
    std::vector<Opponent> opponents;
    std::vector<GameDifference> differences;
    std::vector<std::int32_t> passedOrder;  // difference ids in find order
    float levelCoefficient = 0.0f;
};

}  // namespace twinsight
