#pragma once

#include <functional>
#include <vector>

namespace twinsight {

class Text;

// The 3-2-1 countdown of the begin and round-end popups: it starts at 4
// seconds and shows the whole seconds left, sounding each once, and fires
// when fewer than 2 remain (the player sees 3, 2, 1).
class Countdown {
  public:
    // Starts counting.
    void Begin();
    bool Running() const { return running_; }
    // One frame of `dt` seconds; calls `done` once at the end.
    void Step(float dt, Text* value, const std::function<void()>& done);

    float startTimerValue = 4.0f;
    std::vector<int> secondsList;

  private:
    bool running_ = false;
};

}  // namespace twinsight
