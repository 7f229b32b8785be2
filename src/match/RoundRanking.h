#pragma once

#include <memory>
#include <string>
#include <vector>

namespace twinsight {

class GameOpponent;

// The ranking and elimination rule at the end of each round: participants
// are ordered by the points of their whole game so far, highest first, with
// ties keeping the order of the participant list; the last one leaves the
// match. The round-end popup shows the ranking and runs the elimination.
class RoundRanking {
  public:
    using Participants = std::vector<std::shared_ptr<GameOpponent>>;

    // The participants by Game::CalculatePoints(), highest first (stable).
    // Entries without a game count as 0 points; null entries are left out.
    static Participants Rank(const Participants& participants);
    // The last of the ranking, the one to eliminate; null when there is none.
    static std::shared_ptr<GameOpponent> LastPlaced(const Participants& participants);
    // Removes the participant with that uuid from the list (the first one).
    // Returns whether one was removed.
    static bool Eliminate(Participants& participants, const std::string& uuid);
    // Whether the match goes on into another round after an elimination:
    // more than one participant is left and the player is among them.
    static bool MatchGoesOn(const Participants& participants, const std::string& playerUuid);
};

}  // namespace twinsight
