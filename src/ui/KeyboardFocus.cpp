#include "ui/KeyboardFocus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "ui/PopupBase.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(KeyboardFocus)

namespace {

// The ring stands this far outside the ringed button, in canvas units.
constexpr float kRingMargin = 10.0f;
// Rows a third of a world unit apart count as one row.
constexpr float kSameRow = 0.33f;
// The names the dialogs give their way out, in the order Escape tries them:
// a close or refusal first; in a dialog that has none, its one way on (an
// error's OK, a prize to take, a chest to open, an island to greet), which
// is how that dialog closes by touch too.
constexpr std::array<std::string_view, 14> kWayOut = {
    "Close",    "ButtonClose", "CloseButton", "ClosePad", "No",         "Later",        "Cancel",
    "ButtonOk", "Ok",          "Continue",    "Thanks",   "OpenButton", "ButtonUnlock", "Claim"};

View* TopPopup() {
    View* layer = PopupsManager::Layer();
    if (!layer) return nullptr;
    for (size_t i = layer->ChildCount(); i-- > 0;) {
        View* child = layer->Child(i);
        auto* base = child->GetComponent<PopupBase>();
        if (base && !base->removed) return child;
    }
    return nullptr;
}

bool TakesPointer(const View& view) {
    for (size_t i = 0; i < view.ComponentCount(); ++i) {
        const Component* c = view.ComponentAt(i);
        if (c->IsPointerTarget() && c->IsActiveAndEnabled()) return true;
    }
    return false;
}

bool Pressable(const Button& button) {
    const View* view = button.GetView();
    return button.interactable && button.IsActiveAndEnabled() && !view->HiddenInHierarchy();
}

}  // namespace

void KeyboardFocus::Awake() {
    ring_ = GetView()->CreateChild("FocusRing");
    ring_->Rect().SetSize({100, 100});
    Image* image = ring_->AddComponent<Image>();
    image->SetSprite(kRing);
    image->raycastTarget = false;
    ring_->SetActive(false);
}

View* KeyboardFocus::Scope() const {
    // Overlays (a store's confirm step, an advert) lie beside the popup
    // layer, after it, and cover the popups too.
    if (View* layer = PopupsManager::Layer(); layer && layer->Parent()) {
        View* parent = layer->Parent();
        const size_t first = static_cast<size_t>(layer->SiblingIndex()) + 1;
        for (size_t i = parent->ChildCount(); i-- > first;) {
            View* child = parent->Child(i);
            if (child == ring_ || !child->ActiveSelf() || child->HiddenSelf()) continue;
            if (TakesPointer(*child)) return child;
        }
    }
    if (View* popup = TopPopup()) return popup;
    return Scenes::Main().Root();
}

bool KeyboardFocus::StillFocusable(const Button& button, const View& scope) const {
    const View* view = button.GetView();
    if (!Pressable(button) || !view->IsInside(&scope)) return false;
    if (&scope != Scenes::Main().Root()) return true;
    // On the screen itself the dialogs' buttons wait (and so would those of
    // an overlay, but an overlay is the scope while it is up).
    if (view->IsInside(PopupsManager::Layer())) return false;
    return TakesFocus(button);
}

std::vector<Button*> KeyboardFocus::Focusable() const {
    std::vector<Button*> all, out;
    View* scope = Scope();
    if (!scope) return out;
    scope->GetComponentsInChildren(all);
    for (Button* button : all)
        if (StillFocusable(*button, *scope)) out.push_back(button);
    std::stable_sort(out.begin(), out.end(), [](Button* a, Button* b) {
        const Vec3 pa = a->GetView()->WorldPosition(), pb = b->GetView()->WorldPosition();
        if (std::abs(pa.y - pb.y) > kSameRow) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    return out;
}

void KeyboardFocus::Move(int step) {
    const std::vector<Button*> buttons = Focusable();
    if (buttons.empty()) {
        focused_.Reset();
        return;
    }
    const auto it = std::find(buttons.begin(), buttons.end(), focused_.Get());
    const int count = static_cast<int>(buttons.size());
    int index = it == buttons.end() ? (step > 0 ? -1 : 0) : static_cast<int>(it - buttons.begin());
    index = ((index + step) % count + count) % count;
    focused_ = buttons[static_cast<size_t>(index)];
}

void KeyboardFocus::PressWayOut(View& modal) {
    if (auto* popup = modal.GetComponent<PopupBase>(); popup && !popup->EscapeCloses()) return;
    std::vector<Button*> buttons;
    modal.GetComponentsInChildren(buttons);
    for (std::string_view name : kWayOut)
        for (Button* button : buttons)
            if (button->GetView()->Name() == name && Pressable(*button)) {
                button->Click();
                return;
            }
}

void KeyboardFocus::PlaceRing() {
    View* scope = Scope();
    if (focused_ && !(scope && StillFocusable(*focused_.Get(), *scope))) focused_.Reset();
    ring_->SetActive(static_cast<bool>(focused_));
    if (!focused_) return;
    // Drawn last, above the dialogs.
    ring_->SetAsLastSibling();
    View* target = focused_->GetView();
    const Vec2 size = target->Size();
    ring_->Rect().SetSize({size.x + 2 * kRingMargin, size.y + 2 * kRingMargin});
    ring_->SetWorldPosition(target->WorldPosition());
}

void KeyboardFocus::Update() {
    Input& input = Input::Main();
    // A text field being typed in keeps Space and Enter for itself.
    const bool typing = InputField::Focused() != nullptr;
    if (input.KeyDown("Tab") || input.KeyDown("Right") || input.KeyDown("Down")) Move(1);
    if (input.KeyDown("Left") || input.KeyDown("Up")) Move(-1);
    if (!typing && focused_ &&
        (input.KeyDown("Return") || input.KeyDown("Keypad Enter") || input.KeyDown("Space"))) {
        focused_->Click();
    }
    if (input.KeyDown("Escape")) {
        View* scope = Scope();
        if (!scope || scope == Scenes::Main().Root())
            OnEscapeOnScreen();
        else
            PressWayOut(*scope);
        focused_.Reset();
    }
    PlaceRing();
}

}  // namespace twinsight
