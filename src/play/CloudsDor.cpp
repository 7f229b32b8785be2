/*
 * Slides two images towards each other to close and apart again to open, on request or on the
 * close and open events it hears while enabled. Slide moves by a relative distance and keeps no
 * target position, so the opened flag must always match where the images stand. Close and Open
 * return early when that state is already reached; a repeated call would otherwise push the images
 * one step too far.
 */
#include "play/CloudsDor.h"

#include "core/App.h"
#include "core/EventsManager.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/JsonProps.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"

namespace twinsight {

TS_REGISTER_COMPONENT(CloudsDor)

void CloudsDor::Bind(FieldBinder& binder) {
    binder.Bind("leftImage", leftImage);
    binder.Bind("rightImage", rightImage);
}

bool CloudsDor::Configure(const nlohmann::json& properties, std::string& error) {
    return JsonProps::Bool(properties, "opened", opened, error);
}

void CloudsDor::Awake() {
    if (!opened) {
        // The images are laid out in the open position, and Close does nothing unless opened is
        // true, so the flag is raised first.
        opened = true;
        Close(0);
    }
}

void CloudsDor::OnEnable() {
    EventsManager& events = *App::Instance().eventsManager;
    subscriptions_.emplace_back(events, EventsManager::CLOSE_CLOUDS, this, &CloudsDor::OnClose);
    subscriptions_.emplace_back(events, EventsManager::OPEN_CLOUDS, this, &CloudsDor::OnOpen);
}

void CloudsDor::OnDisable() {
    subscriptions_.clear();
}

void CloudsDor::Slide(float direction, float duration) {
    // The visible width of the scene, in canvas units.
    const float width = Screen::Main().CanvasSize().x;
    // On a canvas 1000 wide, closing moves the left image by +600 and the right by -600; opening
    // reverses both.
    const float by = 0.6f * width * direction;
    for (auto [image, sign] : {std::pair{leftImage, 1.0f}, std::pair{rightImage, -1.0f}}) {
        if (!image) continue;
        View* view = image->GetView();
        if (duration <= 0) {
            view->Rect().localPosition.x += by * sign;
        } else {
            Tweens::Main().KillAll(view);
            Tweens::Main().MoveBy(view, {by * sign, 0, 0}, duration);
        }
    }
}

void CloudsDor::Close(float duration) {
    if (!opened) return;
    opened = false;
    Slide(1.0f, duration);
}

void CloudsDor::Open(float duration) {
    if (opened) return;
    opened = true;
    Slide(-1.0f, duration);
}

}  // namespace twinsight
