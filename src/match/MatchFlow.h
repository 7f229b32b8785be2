#pragma once

#include <cstdint>
#include <string>

namespace twinsight {

// The rules of a running match that do not depend on the screen: starting
// the bots, what a find does (crediting the bots, scheduled freezes, level
// and round completion), driving the bots every frame with the 10-second
// thaw, the next round and the end check. It works on the participants of
// App::Instance().gameOpponents. The play screen's controller calls these
// and adds sounds, animations, popups and rewards around them.
class MatchFlow {
  public:
    // A freeze lasts this many seconds of server time.
    static constexpr std::int64_t kFreezeSeconds = 10;

    enum class FindResult { none, levelComplete, roundWon };
    struct FindOutcome {
        FindResult result = FindResult::none;
        bool byPlayer = false;
        // Set when the player's find fired a player freeze: the participant
        // shown as the one who froze the player.
        std::string frozenBy;
    };
    enum class End { goesOn, won, lost };

    // Match start: every participant's current round gets its start times
    // and difficulties; every participant but the player gets its bot
    // (first only for the first of the list), started with one credit.
    static void StartMatch();
    // What a find reported by FIND_DIFFERENCE does (uuid of the finder,
    // difference id). Raises "ON_FROZEN" for a freeze and "SOME_WIN_ROUND"
    // when the finder completed the round's last level.
    static FindOutcome OnFind(const std::string& uuid, std::int32_t differenceId);
    // Pauses (true) or restarts (false) every participant's bot.
    static void PauseBots(bool value);
    // The per-frame step: every bot's step, then the thaw of freezes older
    // than 10 seconds ("ON_FROZEN" on each thaw).
    static void Tick();
    // Next round for every participant whose game has one: round advanced,
    // level 0, start times and difficulties, its bot restarted with one
    // credit; the player's new round statistics reset.
    static void StartNextRound();
    // Lost when the player is gone, goes on while more than one participant
    // is left, won otherwise.
    static End CheckEnd();
};

}  // namespace twinsight
