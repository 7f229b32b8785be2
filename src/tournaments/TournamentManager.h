#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cloud/DatabaseReference.h"

namespace twinsight {

class GameProgress;

// The tournament service: asks the cloud function "checkTournament" which
// tournament the player belongs to, records it in the profile, and pushes
// the player's tournament points, name and avatar into that tournament's
// node of "current_leaderboards". The cloud side forms, ranks and closes
// tournaments; the game never creates a tournament node. Holds no state
// between calls; overlapping checks each run to their end.
class TournamentManager {
  public:
    // Runs one check (see above). Reports nothing; raises
    // "ON_UPDATE_LEADERBOARD" after the player's entry was written. Failed
    // calls, answers that are not a text and missing nodes end it silently.
    void CheckTournaments();

    // The range key of progress index `a` (the highest passed game id + 1,
    // or 0): the upper end + 1 of the last overlapping bucket holding `a`,
    // where bucket 1 is 0 ... 29 and bucket k >= 2 is 30(k-1)+1 ...
    // 30(k-1)+30k, for k up to 333; 0 when no bucket holds it.
    static std::int32_t RangeKey(std::int32_t a);
    // The node of tournament `id` below "current_leaderboards"; an invalid
    // reference (every operation fails) when the id cannot name one node
    // (empty, holding "/", or not a valid node name).
    static DatabaseReference Node(const std::string& id);
    // The bucket text of a tournament id: the part before its first "*" (the
    // whole id without one).
    static std::string Bucket(const std::string& tournamentId);
    // The player's points in tournament `id`: the sum of the points of every
    // progress record of that tournament.
    static std::int32_t Points(const std::vector<GameProgress>& games, const std::string& id);
};

}  // namespace twinsight
