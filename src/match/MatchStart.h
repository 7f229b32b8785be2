#pragma once

#include "match/FrozenAction.h"

namespace twinsight {

class Game;

// Starting a match from the map (the play button, a booster offer after its
// video): the player's next game is set up from the registry's catalogue,
// roster and profile into the registry's participants, the cloud curtain is
// asked to close and the match start popup opens one second later. It sits
// above the registry and calls it; the registry knows nothing of it.
// UI thread only.
class MatchStart {
  public:
    // Sets up a match of User::GetLastNotPassedDefaultGame(). Refused with a
    // log line ("match setup refused: ...") — leaving the last match's
    // participants as they were — when that game is not in the catalogue or
    // cannot be set up, and (logged) while a start's popup is still to come.
    static void StartGame();
    // Places the scheduled freezes of `type` in one participant's game.
    static void UpdateFrozen(Game& game, FrozenAction::Type type);
    // Opens the match start popup after `time` seconds of game time; the
    // routine belongs to the registry, so a fresh registry stops it.
    static void ThisWillBeExecutedOnTheMainThread(float time);
};

}  // namespace twinsight
