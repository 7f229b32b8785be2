#include "platform/engine/Button.h"

#include "platform/engine/JsonProps.h"
#include "platform/engine/View.h"

namespace twinsight {

namespace {
std::function<void()>& PressHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void Button::SetPressHook(std::function<void()> hook) {
    PressHook() = std::move(hook);
}

bool Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return false;
    if (PressHook()) PressHook()();
    // A listener may remove the button's listeners or the button itself
    // (queued): run from a copy.
    auto listeners = listeners_;
    for (auto& l : listeners)
        if (l) l();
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
