/*
 * Queues taps and swipes on the shared Input as pointer events, whereas a button press finds its
 * view by path and calls Click directly, with no pointer event involved.
 */
#include "platform/engine/ScriptedInput.h"

#include "platform/engine/Button.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"

namespace twinsight {

void ScriptedInput::TapWorld(Vec2 world, int finger) {
    Input::Main().QueueWorld(finger, PointerEvent::Phase::Began, world);
    Input::Main().QueueWorld(finger, PointerEvent::Phase::Ended, world);
}

void ScriptedInput::SwipeWorld(Vec2 from, Vec2 to, int finger) {
    Input::Main().QueueWorld(finger, PointerEvent::Phase::Began, from);
    // The halfway move gives a drag two steps: from (0, 0) to (0, 100) it passes (0, 50) before
    // the release at the end point.
    Input::Main().QueueWorld(finger, PointerEvent::Phase::Moved, Vec2::Lerp(from, to, 0.5f));
    Input::Main().QueueWorld(finger, PointerEvent::Phase::Moved, to);
    Input::Main().QueueWorld(finger, PointerEvent::Phase::Ended, to);
}

bool ScriptedInput::PressButton(const std::string& path) {
    Scenes& scenes = Scenes::Main();
    View* view = scenes.Root()->Find(path);
    // The persistent tree is tried only when the scene has no view at that path, so a scene view
    // without a button still ends in the warning.
    if (!view) view = scenes.PersistentRoot()->Find(path);
    Button* button = view ? view->GetComponent<Button>() : nullptr;
    if (!button) {
        Log::Warn("Scripted press: no button at " + path);
        return false;
    }
    return button->Click();
}

}  // namespace twinsight
