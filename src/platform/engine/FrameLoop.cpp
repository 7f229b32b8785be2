/*
 * Drives each frame through its phases and keeps the state that links them. The start, update and
 * resize passes share updateList_, a flat snapshot of the active tree that each pass rebuilds and
 * then empties, so one pass started inside another would wipe the list under it. Destroying a view
 * is a request: QueueDestroy records a due time in game seconds, and RunDestroyQueue carries it
 * out later in the frame. Layout remembers the screen size it last worked for, which lets
 * LayoutIfResized skip needless work.
 */
#include "platform/engine/FrameLoop.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Input.h"
#include "platform/engine/LayoutGroup.h"
#include "platform/engine/Routines.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"

namespace twinsight {

FrameLoop& FrameLoop::Main() {
    static FrameLoop instance;
    return instance;
}

void FrameLoop::Tick(double realSeconds) {
    GameTime& time = GameTime::Main();
    // Time moves first, so every later phase of the frame reads the same new values.
    time.Advance(realSeconds);
    Scenes::Main().FitToScreen();
    if (inputHook_) inputHook_();
    StartComponents();
    Input::Main().Process();
    UpdateComponents();
    Routines::Main().RunTimed();
    Tweens::Main().Update(time.DeltaTime(), time.UnscaledDeltaTime());
    Routines::Main().RunEndOfFrame();
    // Comes before layout and drawing, so a view destroyed without delay in Update is already gone
    // from this frame's picture.
    RunDestroyQueue();
    Scenes::Main().RunPendingLoad();
    Dispatcher::Main().RunPending();
    Layout();
    if (renderHook_) renderHook_();
}

void FrameLoop::Layout() {
    // The screen may have changed size during the frame (a window event
    // read by the input hook).
    Scenes::Main().FitToScreen();
    const int width = Screen::Main().Width(), height = Screen::Main().Height();
    if (width != laidOutWidth_ || height != laidOutHeight_) {
        laidOutWidth_ = width;
        laidOutHeight_ = height;
        // Components rearrange themselves before the layout groups run, so the groups work from
        // the new arrangement.
        NotifyScreenResized();
    }
    LayoutGroup::LayoutAll();
}

void FrameLoop::NotifyScreenResized() {
    CollectActive();
    for (size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = updateList_[i];
        if (c->awake_ && c->IsActiveAndEnabled()) c->OnScreenResized();
    }
    updateList_.clear();
}

void FrameLoop::LayoutIfResized() {
    if (Screen::Main().Width() != laidOutWidth_ || Screen::Main().Height() != laidOutHeight_)
        Layout();
}

void FrameLoop::RunFrame() {
    const double now = Clock::Current().MonotonicSeconds();
    // A negative lastClock_ means no frame has been measured yet. After a stall of 2 s the step is
    // cut to 0.25 and the other 1.75 s are dropped, not caught up later.
    double step = lastClock_ < 0 ? 0.0 : now - lastClock_;
    lastClock_ = now;
    if (step > 0.25) step = 0.25;
    Tick(step);
}

void FrameLoop::TickFrames(int frames, double step) {
    for (int i = 0; i < frames; ++i) Tick(step);
}

void FrameLoop::CollectUpdates(View* view) {
    // An inactive view ends the descent, which leaves out its whole subtree; testing the view's
    // own flag is enough because its ancestors were tested on the way down.
    if (!view->ActiveSelf()) return;
    for (size_t i = 0; i < view->ComponentCount(); ++i) updateList_.push_back(view->ComponentAt(i));
    for (size_t i = 0; i < view->ChildCount(); ++i) CollectUpdates(view->Child(i));
}

void FrameLoop::CollectActive() {
    updateList_.clear();
    CollectUpdates(Scenes::Main().PersistentRoot());
    CollectUpdates(Scenes::Main().Root());
}

void FrameLoop::StartComponents() {
    CollectActive();
    // What a Start adds or wakes is started in the update pass.
    for (size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = updateList_[i];
        if (c->started_ || !c->awake_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    updateList_.clear();
}

void FrameLoop::UpdateComponents() {
    CollectActive();
    // Views are only destroyed in the destruction phase, so the list stays
    // valid; components added during the pass wait for the next frame.
    for (size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = updateList_[i];
        if (!c->awake_ || !c->IsActiveAndEnabled()) continue;
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            // Start may have disabled the component or hidden its view, and then Update must not
            // run.
            if (!c->IsActiveAndEnabled()) continue;
        }
        c->Update();
    }
    updateList_.clear();
}

void FrameLoop::QueueDestroy(View* view, double delaySeconds) {
    if (!view) return;
    // The delay counts scaled time, so at time scale 0 a positive delay never runs out, while a
    // zero or negative one is due at the next destruction pass.
    const double due = GameTime::Main().Time() + (delaySeconds > 0 ? delaySeconds : 0.0);
    for (auto& p : destroyQueue_)
        if (p.view == view) {
            // With 5.0 queued, a request at time 3.0 with delay 1 moves it to 4.0; a later due
            // time changes nothing.
            p.due = std::min(p.due, due);  // the earlier request wins
            return;
        }
    destroyQueue_.push_back({view, due});
}

bool FrameLoop::IsQueuedForDestroy(const View* view) const {
    return std::any_of(destroyQueue_.begin(), destroyQueue_.end(),
                       [view](const Pending& p) { return p.view == view; });
}

void FrameLoop::ForgetView(const View* view) {
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [view](const Pending& p) { return p.view == view; }),
                        destroyQueue_.end());
}

void FrameLoop::RunDestroyQueue() {
    const double now = GameTime::Main().Time();
    // One at a time: destroying a view may queue or forget others.
    while (true) {
        auto it = std::find_if(destroyQueue_.begin(), destroyQueue_.end(),
                               [now](const Pending& p) { return p.due <= now; });
        if (it == destroyQueue_.end()) return;
        View* view = it->view;
        // Removed before the teardown, since callbacks may change the queue and invalidate the
        // iterator.
        destroyQueue_.erase(it);
        if (View* parent = view->Parent()) {
            // Tear down while still in the tree, so OnDestroy can look around,
            // then take it out before anyone re-arranges the parent.
            view->TearDown();
            // The parent hands over ownership here, and the reset below deletes the view.
            std::unique_ptr<View> owned = parent->DetachChild(view);
            owned.reset();
        } else {
            Scenes::Main().DestroyRoot(view);
        }
    }
}

void FrameLoop::Reset() {
    Scenes::Main().Clear();
    // Cleared after the scene, so requests made during its teardown are dropped too.
    destroyQueue_.clear();
    Routines::Main().Clear();
    Tweens::Main().Clear();
    Input::Main().Clear();
    // An action may post more, so this repeats until a pass finds the queue empty.
    while (Dispatcher::Main().RunPending() > 0) {
    }
    GameTime::Main().Reset();
    lastClock_ = -1.0;
    // Zero makes the next layout on a real screen count as a resize.
    laidOutWidth_ = laidOutHeight_ = 0;
}

}  // namespace twinsight
