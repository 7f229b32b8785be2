#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/OpponentJson.h"
#include "match/FrozenAction.h"

namespace twinsight {

class Game;
class GameOpponent;

// Building the participants of a match from the catalogue game: the content
// variant by play count, the opponents drawn from the roster, every
// participant's own copy with its differences, weights and scheduled
// freezes. MatchStart::StartGame gathers the inputs from the registry and calls it.
class MatchSetup {
  public:
    // Why a catalogue game cannot be set up (no round 0, no level 0 in it or
    // no handicap set), or "" when it can.
    static std::string WhyNotPlayable(const Game& game);

    // playCount modulo the number of handicap sets (0 when there are none).
    static int ChooseSet(const Game& game, int playCount);

    // The opponents of a match of `game`: for the tutorial (id 0) the first
    // roster entry only; otherwise the roster is shuffled in place and the
    // first `count` entries whose uuid is not `reservedUuid` are taken, where
    // count is the number of opponents of level 0 of round 0 (fewer when the
    // roster runs out).
    static std::vector<OpponentJson> ChooseOpponents(const Game& game,
                                                     std::vector<OpponentJson>& roster,
                                                     const std::string& reservedUuid);

    // The participants, bots first (owners (uuid, 0), (uuid, 1), ...) and
    // the player last (owner (uuid, -1)), each with a clone of `game`,
    // differences filled, currentSet = set and its freezes placed. Empty
    // (with a log line) when the game is not playable.
    static std::vector<std::shared_ptr<GameOpponent>> CreateParticipants(
        const Game& game, int playCount, std::vector<OpponentJson>& roster,
        const std::string& reservedUuid, const GameOpponent& player);

    // Gives every action of `type` in each round a distinct random find
    // position 0 .. P - 2, P being the number of finds of that round, so no
    // freeze fires on a round's last find. Actions beyond P - 1 of one type
    // stay unscheduled.
    static void PlaceFreezes(Game& game, FrozenAction::Type type);
};

}  // namespace twinsight
