#include "platform/engine/Button.h"

#include "platform/engine/JsonProps.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"

namespace twinsight {

namespace {
std::function<void()>& PressHook() {
    static std::function<void()> hook;
    return hook;
}

// Clicks whose press hook ran and whose listeners are running (nested
// when a listener clicks another button).
int& SoundedClicks() {
    static int depth = 0;
    return depth;
}
}  // namespace

void Button::SetPressHook(std::function<void()> hook) {
    PressHook() = std::move(hook);
}

bool Button::PressSounded() {
    return SoundedClicks() > 0;
}

void Button::SetCaption(const std::string& text) {
    if (auto* caption = GetView()->GetComponentInChildren<Text>()) caption->SetText(text);
}

bool Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return false;
    const bool sounded = static_cast<bool>(PressHook());
    if (sounded) PressHook()();
    // A listener may remove the button's listeners or the button itself
    // (queued): run from a copy.
    auto listeners = listeners_;
    if (sounded) ++SoundedClicks();
    for (auto& l : listeners)
        if (l) l();
    if (sounded) --SoundedClicks();
    return true;
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!interactable || pressed_) return;
    pressed_ = true;
    restScale_ = GetView()->Rect().localScale;
    GetView()->Rect().localScale = restScale_ * pressedScale;
}

void Button::Release() {
    if (!pressed_) return;
    pressed_ = false;
    GetView()->Rect().localScale = restScale_;
}

void Button::OnPointerUp(const PointerEvent&, bool inside) {
    const bool wasPressed = pressed_;
    Release();
    if (wasPressed && inside) Click();
}

void Button::OnDisable() {
    Release();
}

bool Button::Configure(const nlohmann::json& p, std::string& error) {
    return JsonProps::Bool(p, "interactable", interactable, error) &&
           JsonProps::Number(p, "pressedScale", pressedScale, error);
}

}  // namespace twinsight
