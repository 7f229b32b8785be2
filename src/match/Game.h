#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "match/Round.h"
#include "match/Set.h"
#include "match/Statistics.h"

namespace twinsight {

// One numbered game of the progression (0 is the tutorial). The same class
// is the catalogue definition, built once from the games record, and each
// participant's own match copy (Clone), in which differences are created,
// found and counted. The catalogue's games are never changed by a match.
class Game {
  public:
    // The participant playing a copy: its uuid and its position among the
    // bots (0, 1, ...) or -1 for the player.
    using Owner = std::pair<std::string, std::int32_t>;

    Game() = default;
    Game(std::int32_t id_, std::int32_t type_, std::vector<Set> sets, std::vector<Round> rounds_)
        : id(id_), type(type_), rounds(std::move(rounds_)), sets_handicap(std::move(sets)) {}
    // From a game object of the games record: "id" (0), "type" (0),
    // "rounds" (array, empty), "sets_handicap" (array, empty). Missing or
    // malformed members take their defaults and are reported in the log.
    explicit Game(const nlohmann::json& data);

    // A fresh match copy: id, type, clones of every round and set; owner
    // (empty, -1), indices 0, fresh statistics.
    Game Clone() const;

    // sets_handicap[currentSet].id, or "" when there is no such set.
    std::string version() const;
    // id padded with zeros to at least five digits (7 -> "00007").
    std::string formatedId() const;

    // The first round with that id, or null.
    Round* GetRound(std::int32_t roundId);
    const Round* GetRound(std::int32_t roundId) const;
    // rounds[currentRound], or null when currentRound is out of range.
    Round* GetCurrentRound();
    const Round* GetCurrentRound() const;
    // The level at currentLevel of the current round (by index), or null.
    Level* GetCurrentLevel();
    const Level* GetCurrentLevel() const;

    // Whether every difference of the current level is found (true for a
    // level with none, and when there is no current level).
    bool IfAllDifferencesFindedInCurrentRoundAndLevel() const;
    // Whether the current round has no level after currentLevel.
    bool IfEndCurrentRoundAndCurrentLevel() const;
    // Marks difference `id` of the current level found: appends it to the
    // level's passedOrder, sets it found, and raises "FIND_DIFFERENCE" with
    // the owner's uuid and the id. Does nothing when the round (by id
    // currentRound), the level (by id currentLevel) or the difference is
    // missing. Callers report each difference once.
    void SetDifferenceFindedInCurrentRoundAndLevel(std::int32_t differenceId);

    // Match setup, scoring and statistics (defined with those rules).
    void FillDifferencesOnStart();
    void SetStartTimeAndDifficultyForCurrentRound();
    float CalculatePoints() const;
    double CalculateStars() const;
    void SendStatistics(int result, int exitStatus) const;
    void SendCurrentRoundStatistics(int exitStatus) const;

    std::int32_t id = 0;
    std::int32_t type = 0;  // kept and copied, not interpreted by the match
    std::vector<Round> rounds;
    std::vector<Set> sets_handicap;
    Owner owner{"", -1};
    std::int32_t currentRound = 0;
    std::int32_t currentLevel = 0;
    std::int32_t currentSet = 0;
    Statistics statistics;
};

}  // namespace twinsight
