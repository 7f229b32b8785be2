#pragma once

#include <memory>

#include "core/GameToMain.h"

namespace twinsight {

// The small object that survives the switch between the map screen and the
// play screen. The play screen clears gameToMain when it starts and stores
// the outcome at the end of a match; the map screen reads it in its popup
// chain (null or winLevel false: no win just happened). There is one for
// the whole run, reached through Main() (the object tagged "ScenesBridge").
class ScenesBridge {
  public:
    static constexpr const char* kTag = "ScenesBridge";

    static ScenesBridge& Main();

    // True when the last match ended with the player's win.
    bool JustWon() const { return gameToMain != nullptr && gameToMain->winLevel; }
    void Clear() { gameToMain.reset(); }
    void StoreOutcome(bool winLevel) { gameToMain = std::make_shared<GameToMain>(winLevel); }

    std::shared_ptr<GameToMain> gameToMain;
};

}  // namespace twinsight
