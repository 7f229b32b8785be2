#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tournaments/TournamentUser.h"

namespace twinsight {

class DataSnapshot;

// The standings of one tournament node as the map's widget and the
// tournament popup show them: its end time and every participant, bots
// first and then players, each group in the order the database delivers
// it, sorted by points (highest first, equal points keeping that order).
class TournamentStandings {
  public:
    // From a snapshot of a tournament node; none when the node does not
    // exist or is not an object. Members of "bots" and "players" that are
    // not objects are skipped (and counted in `skipped`).
    static std::optional<TournamentStandings> FromSnapshot(const DataSnapshot& node);

    std::int64_t expire = 0;
    std::vector<TournamentUser> users;
    int skipped = 0;
};

}  // namespace twinsight
