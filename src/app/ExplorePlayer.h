#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "app/ExploreCheck.h"

namespace twinsight {

// The explorer's restless player: each step it picks, from its seeded
// generator, one thing a person might do and queues it through the
// engine's input as the window would — a press on any view that takes one
// now, a tap anywhere on the canvas (pictures included), each as a fast
// click (press and release in one frame) or a slow one (across frames), a
// double tap, a wheel turn or a drag, a key (Tab, arrows, Enter, Escape), a
// new screen size (1024x768, 1334x750, 1624x750, 760x750, 2048x1536), a
// wait, and now and then the other language (English and German). It runs
// the step's frames through the driver and describes the step; the same
// seed on the same game state makes the same steps.
class ExplorePlayer {
  public:
    explicit ExplorePlayer(std::uint32_t seed) : random_(seed) {}
    // Takes one step; `step` gets its description and the press point.
    void Step(ExploreStep& step, ExploreDriver& driver);

  private:
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    float Between(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random_);
    }
    // A random point of the canvas, in canvas units.
    Vec2 AnyPoint();
    // A press at `canvas`: released in the same frame (fast) or after some.
    void Click(Vec2 canvas, bool fast, ExploreStep& step, ExploreDriver& driver);
    void Press(ExploreStep& step, ExploreDriver& driver);
    void Drag(ExploreStep& step, ExploreDriver& driver);
    void Resize(ExploreStep& step);
    void SwitchLanguage(ExploreStep& step);

    std::mt19937 random_;
    int pointer_ = 0;  // the mouse (0) or a finger (1)
};

}  // namespace twinsight
