#pragma once

#include <functional>
#include <vector>

namespace twinsight {

class View;
class Component;

// One frame of the game, in a fixed order:
//   Start of components not started yet → input → Update of active
//   components in tree order (Start first for any added since) → timed
//   routines (game and real time) → tweens → end-of-frame routines →
//   destruction queue (and a pending scene load) → dispatcher queue →
//   layout (the scene fitted to the screen again, then the layout groups) →
//   render.
// Starting before input matters for what the end of the previous frame made
// or woke (a popup opened by a queued action): its buttons are wired in
// Start, so a press in its first frame finds their listeners.
// The windowed game calls RunFrame, which measures the step with the clock;
// headless runs and tests call Tick with a step of their choosing, so time
// only moves when they say so.
class FrameLoop {
  public:
    static FrameLoop& Main();

    // Runs one frame of `realSeconds`.
    void Tick(double realSeconds);
    // Runs one frame measured by Clock::Current() since the previous call
    // (the first call steps 0; steps are capped at 0.25 s so that a stall
    // does not make everything jump).
    void RunFrame();
    // Runs `frames` frames of `step` seconds each.
    void TickFrames(int frames, double step = 1.0 / 60.0);

    // The layout phase: fits the scene to the screen, tells the components
    // when the screen has changed size since the last layout
    // (Component::OnScreenResized), and lays out every layout group.
    void Layout();
    // Runs the layout phase unless the last one was for the screen's
    // present size. Drawing calls it first: a picture taken right after
    // the window changed size, before any frame ran, would otherwise show
    // the rows and panels of the size before (under a popup too).
    void LayoutIfResized();

    // Hooks of the platform layer: reading device input and drawing.
    void SetInputHook(std::function<void()> hook) { inputHook_ = std::move(hook); }
    void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

    // Destruction queue (see View::Destroy).
    void QueueDestroy(View* view, double delaySeconds);
    // Whether the view waits in the destruction queue.
    bool IsQueuedForDestroy(const View* view) const;
    size_t PendingDestroyCount() const { return destroyQueue_.size(); }
    // Called by a view's destructor so that the queue never holds it.
    void ForgetView(const View* view);

    // Throws away the scene, persistent objects, routines, tweens, queued
    // actions and time (tests and shutdown).
    void Reset();

  private:
    void StartComponents();
    void UpdateComponents();
    void CollectUpdates(View* view);
    // The components of the active views, persistent objects first, into
    // updateList_.
    void CollectActive();
    void RunDestroyQueue();
    void NotifyScreenResized();

    struct Pending {
        View* view;
        double due;
    };
    std::vector<Pending> destroyQueue_;
    std::vector<Component*> updateList_;
    std::function<void()> inputHook_;
    std::function<void()> renderHook_;
    double lastClock_ = -1.0;
    int laidOutWidth_ = 0, laidOutHeight_ = 0;  // the screen of the last layout
};

}  // namespace twinsight
