#pragma once

namespace twinsight {

// The outcome of the match that just ended, carried from the play screen
// back to the map screen.
class GameToMain {
  public:
    GameToMain() = default;
    explicit GameToMain(bool winLevel_) : winLevel(winLevel_) {}

    bool winLevel = false;  // true when the player won
};

}  // namespace twinsight
