#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace twinsight {

// The player's tournament record, written by the cloud when a tournament
// ends: "win" holds one object per place ("place_0", "place_1", ...) with
// one member per tournament finished there; the game only needs how many.
// "fail" is kept as loaded.
class TournamentStatistics {
  public:
    TournamentStatistics() = default;
    // From the stored "tournament_statistics" object; anything but an object
    // gives empty maps.
    explicit TournamentStatistics(const nlohmann::json& data);

    // The number of tournaments finished at the place member ("place_0"...),
    // 0 when there is none.
    int WinCount(const std::string& place) const;

    std::map<std::string, int> win;
    std::map<std::string, nlohmann::json> fail;
};

}  // namespace twinsight
