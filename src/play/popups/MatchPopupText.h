#pragma once

#include <string>

namespace twinsight {

class Button;
class Game;
class Text;

// Small helpers shared by the match popups: localized captions and the
// countdown and level lines they all show.
class MatchPopupText {
  public:
    // Sets `label` to the text of `key`; nothing without a label.
    static void Set(Text* label, const std::string& key);
    // The game's number as text, or the tutorial caption of `tutorialKey`
    // for game 0.
    static std::string LevelValue(int gameId, const std::string& tutorialKey);
    // "<group>:level" formatted with the game's number, or "<group>:tutorial".
    static std::string LevelLine(const std::string& group, int gameId);
    // The game of the match that just ended: the first participant's (the
    // player alone after a win, any remaining opponent after a loss).
    static const Game* MatchGame();
    // Captions the button "continue" and makes it load the map.
    static void ContinueToMap(Button* button);
    static void StopMusic();
};

}  // namespace twinsight
