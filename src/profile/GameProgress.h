#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace twinsight {

// The stored result of one passed game of the progression: when it was
// passed, its points (x1000, truncated), its stars and the tournament that
// was current then. Kept under "progress" / "default" / "game_" + id.
class GameProgress {
  public:
    GameProgress() = default;
    GameProgress(std::int32_t id_, std::int64_t date_, std::int32_t points_, double stars_,
                 std::string tournament_)
        : id(id_),
          date(date_),
          points(points_),
          stars(stars_),
          tournament(std::move(tournament_)) {}
    // From a stored progress object; absent or unreadable members read as 0 or "".
    explicit GameProgress(const nlohmann::json& data);

    // {"date", "id", "points", "tournament", "stars"}, the stored form.
    nlohmann::json ToJson() const;

    bool operator==(const GameProgress&) const = default;

    std::int32_t id = 0;      // the game number
    std::int64_t date = 0;    // server seconds when it was passed
    std::int32_t points = 0;  // game points x 1000, truncated
    double stars = 0.0;
    std::string tournament;
};

}  // namespace twinsight
