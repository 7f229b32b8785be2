/*
 * Turns draws from a seeded generator into input a person might make. Step rolls a number below
 * 100 to choose an action, and its helpers fill in the step's description and, for presses, the
 * press point and target. Pointer, key and wheel actions go to the driver through Doing before
 * their events are queued, so the checks and the crash trail know the action before a frame can
 * show its effect. Points stay in canvas units until Queue or the wheel branch turns them into
 * pixels. Resizes and language switches bypass the input queue and change the screen or the app
 * directly.
 */
#include "app/ExplorePlayer.h"

#include <array>
#include <cstdio>

#include "core/App.h"
#include "core/Localization.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/View.h"
#include "platform/services/Prefs.h"

namespace twinsight {

namespace {
struct Size {
    int width, height;
};
constexpr std::array<Size, 5> kSizes = {
    {{1024, 768}, {1334, 750}, {1624, 750}, {760, 750}, {2048, 1536}}};
constexpr std::array<const char*, 7> kKeys = {"Tab",  "Left",   "Right", "Up",
                                              "Down", "Return", "Escape"};

std::string Point(Vec2 canvas) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", canvas.x, canvas.y);
    return text;
}

// The topmost view taking pointers at a canvas point, as its path.
std::string TargetAt(Vec2 canvas) {
    const View* hit = Input::HitView(canvas);
    return hit ? hit->Path() : "";
}

// The conversion uses the screen size in force now, so a canvas point has to be queued after a
// resize, not before it. Queueing alone runs nothing: callers follow up with driver.Frames.
void Queue(int pointer, PointerEvent::Phase phase, Vec2 canvas) {
    Input::Main().QueuePixel(pointer, phase, Screen::Main().CanvasToPixel(canvas));
}
}  // namespace

// The canvas has its origin in the middle: one of 1000 by 800 units gives x from -500 to 500 and y
// from -400 to 400. The size is read on each call, so points follow a resize.
Vec2 ExplorePlayer::AnyPoint() {
    const Vec2 half = Screen::Main().CanvasSize() * 0.5f;
    return {Between(-half.x, half.x), Between(-half.y, half.y)};
}

// One click in four comes from the finger. The choice stays in pointer_ so that the second half of
// a double tap uses the same pointer. A slow click holds for 2 to 31 frames between press and
// release.
void ExplorePlayer::Click(Vec2 canvas, bool fast, ExploreStep& step, ExploreDriver& driver) {
    pointer_ = Below(4) == 0 ? 1 : 0;
    // The target is looked up before the press is queued, since the press itself may close or
    // cover the view.
    step.press = canvas;
    step.pressTarget = TargetAt(canvas);
    const int held = fast ? 0 : 2 + Below(30);
    step.text += fast ? " fast" : " slow (" + std::to_string(held) + " frames)";
    step.text += " at " + Point(canvas);
    if (!step.pressTarget.empty()) step.text += " on " + step.pressTarget;
    driver.Doing(step);
    Queue(pointer_, PointerEvent::Phase::Began, canvas);
    if (!fast) driver.Frames(held);
    Queue(pointer_, PointerEvent::Phase::Ended, canvas);
    driver.Frames(1);
}

void ExplorePlayer::Press(ExploreStep& step, ExploreDriver& driver) {
    const std::vector<View*> pressable = ScriptRunner::Pressables();
    if (pressable.empty()) {
        step.text = "wait (nothing to press)";
        driver.Doing(step);
        driver.Frames(10);
        return;
    }
    // The list is never empty here, which Below needs: its range runs from 0 to n - 1.
    const View* view = pressable[static_cast<size_t>(Below(static_cast<int>(pressable.size())))];
    step.text = "press " + view->Path();
    Click(ScriptRunner::CentreOf(*view), Below(2) == 0, step, driver);
}

// Drags use the mouse pointer only and last 3 to 22 frames, one move per frame.
void ExplorePlayer::Drag(ExploreStep& step, ExploreDriver& driver) {
    const Vec2 from = AnyPoint(), to = AnyPoint();
    const int frames = 3 + Below(20);
    step.press = from;
    step.pressTarget = TargetAt(from);
    step.text = "drag " + Point(from) + " to " + Point(to) + " over " + std::to_string(frames) +
                " frames" + (step.pressTarget.empty() ? "" : " from " + step.pressTarget);
    driver.Doing(step);
    Queue(0, PointerEvent::Phase::Began, from);
    for (int f = 1; f <= frames; ++f) {
        // Counting f from 1 makes the last move land on the end point: with 4 frames the moves are
        // at 1/4, 2/4, 3/4 and 4/4 of the way.
        Queue(0, PointerEvent::Phase::Moved, from + (to - from) * (static_cast<float>(f) / frames));
        driver.Frames(1);
    }
    Queue(0, PointerEvent::Phase::Ended, to);
    driver.Frames(1);
}

void ExplorePlayer::Resize(ExploreStep& step) {
    // The draw may give the size already in force, so a resize step can leave the screen as it
    // was.
    const Size size = kSizes[static_cast<size_t>(Below(static_cast<int>(kSizes.size())))];
    step.text = "screen " + std::to_string(size.width) + "x" + std::to_string(size.height);
    Screen::Main().Resize(size.width, size.height);
}

void ExplorePlayer::SwitchLanguage(ExploreStep& step) {
    App& app = App::Instance();
    // Any language other than German leads to German, so two switches in a row visit both.
    const std::string next = app.localization->language == "German" ? "English" : "German";
    step.text = "language " + next;
    // As the settings' language button chooses it; the screens take the
    // texts as they are built.
    Prefs::Instance().SetString(Localization::kLanguagePreference, next);
    *app.localization = Localization();
}

void ExplorePlayer::Step(ExploreStep& step, ExploreDriver& driver) {
    // Shares out of 100: press a view 32, tap 20, double tap 5, wheel 4, drag 5, key 14, resize 3,
    // language 1, wait 16.
    const int roll = Below(100);
    if (roll < 32) {
        Press(step, driver);
    } else if (roll < 52) {
        step.text = "tap";
        Click(AnyPoint(), Below(2) == 0, step, driver);
    } else if (roll < 57) {
        const Vec2 at = AnyPoint();
        const int gap = 2 + Below(8);
        step.text = "double tap (" + std::to_string(gap) + " frames apart)";
        Click(at, true, step, driver);
        driver.Frames(gap);
        // The second tap may land on what the first one uncovered.
        step.pressTarget = TargetAt(at);
        step.text += ", then" + (step.pressTarget.empty() ? std::string(" on nothing")
                                                          : " on " + step.pressTarget);
        // The same step is announced a second time with its longer text and new target, so the
        // trail holds two lines under one number and the checks judge the second tap by what lies
        // there now.
        driver.Doing(step);
        Queue(pointer_, PointerEvent::Phase::Began, at);
        Queue(pointer_, PointerEvent::Phase::Ended, at);
        driver.Frames(1);
    } else if (roll < 61) {
        const Vec2 at = AnyPoint();
        // Gives -3 to 3.5 in halves; zero is a possible turn.
        const float steps = static_cast<float>(Below(7) - 3) + (Below(2) ? 0.5f : 0.0f);
        char text[64];
        std::snprintf(text, sizeof text, "wheel %+.1f at ", steps);
        step.text = text + Point(at);
        driver.Doing(step);
        Input::Main().QueueWheel(steps, Screen::Main().CanvasToPixel(at));
        driver.Frames(1);
    } else if (roll < 66) {
        Drag(step, driver);
    } else if (roll < 80) {
        const char* key = kKeys[static_cast<size_t>(Below(static_cast<int>(kKeys.size())))];
        step.text = std::string("key ") + key;
        step.key = key;
        driver.Doing(step);
        Input::Main().QueueKey(key);
        driver.Frames(1);
    } else if (roll < 83) {
        Resize(step);
        driver.Doing(step);
        driver.Frames(1);
    } else if (roll < 84) {
        SwitchLanguage(step);
        driver.Doing(step);
        driver.Frames(1);
    } else {
        const int frames = 6 + Below(170);
        step.text = "wait " + std::to_string(frames) + " frames";
        driver.Doing(step);
        driver.Frames(frames);
        // A wait is its own pause of 6 to 175 frames, so it skips the closing one of 2 to 13.
        return;
    }
    // A person's next action comes a moment later.
    driver.Frames(2 + Below(12));
}

}  // namespace twinsight
