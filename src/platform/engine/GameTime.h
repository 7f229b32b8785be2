#pragma once

namespace twinsight {

// Game time and real time of the frame loop. Game time advances by each
// frame's real step times the time scale (a scale of 0 pauses everything that
// waits game seconds); real time advances by the real step. The frame loop
// calls Advance once per frame; the windowed loop measures the step with
// Clock::Current(), headless runs and tests pass a fixed step.
class GameTime {
  public:
    // The process-wide time of the frame loop.
    static GameTime& Main();

    // Game seconds since the loop started (scaled).
    double Time() const { return time_; }
    // Game seconds of the last frame (scaled).
    double DeltaTime() const { return deltaTime_; }
    // Real seconds of the last frame.
    double UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Real seconds since the loop started.
    double RealTime() const { return realTime_; }
    double TimeScale() const { return timeScale_; }
    // Negative scales are taken as 0.
    void SetTimeScale(double scale) { timeScale_ = scale < 0.0 ? 0.0 : scale; }
    // Number of frames begun so far (the first frame is 1).
    long FrameCount() const { return frameCount_; }

    // Begins a frame of `realSeconds` (negative steps count as 0).
    void Advance(double realSeconds);
    // Back to time 0, frame 0, scale 1.
    void Reset();

  private:
    double time_ = 0.0;
    double deltaTime_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    double realTime_ = 0.0;
    double timeScale_ = 1.0;
    long frameCount_ = 0;
};

}  // namespace twinsight
