#pragma once

#include <optional>
#include <string>

#include "platform/engine/Vector.h"

namespace twinsight {

// One promise the game keeps, checked by the explorer (ExploreRun) after
// every step it takes. A check sees what the step did (ExploreStep) and may
// drive the game itself through ExploreDriver (the stuck check presses
// Escape); it answers nothing when the promise held and why it broke
// otherwise. Each check counts how often it looked, for the report.
struct ExploreStep {
    long number = 0;
    std::string text;  // what was done, as printed in the step list
    // Where a press began, in canvas units, and the path of the topmost view
    // taking pointers there when it was queued ("" when none did).
    std::optional<Vec2> press;
    std::string pressTarget;
    // The key the step pressed ("" when none).
    std::string key;
};

// What a check may do to the running game.
class ExploreDriver {
  public:
    virtual ~ExploreDriver() = default;
    // The step about to run its frames, described in full, so that a crash
    // in them still names it.
    virtual void Doing(const ExploreStep& step) = 0;
    // Runs `frames` frames of 1/60 s.
    virtual void Frames(int frames) = 0;
    // Presses a key by name and runs a frame.
    virtual void Key(const std::string& name) = 0;
    // Taps the centre of a view a press could reach now and runs a frame.
    virtual void Tap(Vec2 canvas) = 0;
};

class ExploreCheck {
  public:
    virtual ~ExploreCheck() = default;
    // A short name for the command line (--explore-without) and the report.
    virtual std::string Id() const = 0;
    virtual std::string Name() const = 0;
    // Before a step (or a check's own press) runs its frames, at the frame
    // count then.
    virtual void Doing(const ExploreStep& step, long frame) {
        (void)step;
        (void)frame;
    }
    // After every frame the explorer runs, at the frame count then (the
    // frame's input, as the engine dispatched it, is still readable).
    virtual void AfterFrame(long frame) { (void)frame; }
    // After each step: nothing when the promise held, else what broke.
    virtual std::optional<std::string> AfterStep(const ExploreStep& step,
                                                 ExploreDriver& driver) = 0;
    // Once the time is up.
    virtual std::optional<std::string> AtEnd(ExploreDriver& driver) {
        (void)driver;
        return std::nullopt;
    }
    // How many times the promise was looked at.
    long Looked() const { return looked_; }

  protected:
    void CountLook() { ++looked_; }

  private:
    long looked_ = 0;
};

}  // namespace twinsight
