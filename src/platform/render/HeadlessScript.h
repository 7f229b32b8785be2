#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/ScriptRunner.h"

namespace twinsight {

class GameWindow;

// Plays a script (see ScriptRunner) on the scene that is loaded now, drawing
// into `window` only for the screenshot steps. `twinsight --headless
// --script FILE` runs through here, and so can a test: open an off-screen
// window of the size wanted, load the first scene, play. UI thread only.
class HeadlessScript {
  public:
    // True when every step passed; otherwise false with `failure` naming the
    // step. Without `realTime` frames run as fast as they can (tests of
    // screens that wait for nothing outside the process).
    static bool Play(const std::vector<ScriptRunner::Step>& steps, GameWindow& window,
                     std::string& failure, bool realTime = true);
    // Parses and plays; a malformed script fails before any frame runs.
    static bool Play(const nlohmann::json& script, GameWindow& window, std::string& failure,
                     bool realTime = true);
};

}  // namespace twinsight
