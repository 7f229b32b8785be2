#pragma once

#include <string>

#include "platform/engine/Vector.h"

namespace twinsight {

// Drives the game without a person, for headless runs and tests: taps at
// world positions go through the same input phase as real ones; buttons can
// be pressed by their path in the scene.
class ScriptedInput {
  public:
    // Queues a press and release at a world position for the next frame.
    static void TapWorld(Vec2 world, int finger = 1);
    // Queues a press, a move to `to` and a release (a swipe) over the next frame.
    static void SwipeWorld(Vec2 from, Vec2 to, int finger = 1);
    // Clicks the button at `path` (from the scene root, e.g. "Demo/Play";
    // persistent objects are searched too). Returns false when there is no
    // active, interactable button there.
    static bool PressButton(const std::string& path);
};

}  // namespace twinsight
