#include "play/KeyboardPlay.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Button.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "play/GameLeaderboardCell.h"
#include "popups/PopupBase.h"
#include "popups/PopupExitGame.h"
#include "popups/PopupsManager.h"

namespace twinsight {

namespace {

// The ring stands this far outside the ringed button, in canvas units.
constexpr float kRingMargin = 10.0f;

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

}  // namespace

void KeyboardPlay::Awake() {
    ring_ = GetView()->CreateChild("FocusRing");
    ring_->Rect().SetSize({100, 100});
    Image* image = ring_->AddComponent<Image>();
    image->SetSprite(kRing);
    image->raycastTarget = false;
    ring_->SetActive(false);
}

std::vector<Button*> KeyboardPlay::Focusable() const {
    std::vector<Button*> all, out;
    View* popup = TopPopup();
    View* scope = popup ? popup : Scenes::Main().Root();
    if (!scope) return out;
    scope->GetComponentsInChildren(all);
    for (Button* button : all) {
        View* view = button->GetView();
        if (!view->ActiveInHierarchy() || !button->interactable) continue;
        // Under a dialog the screen's own buttons wait; the live leaderboard
        // rows only take presses in the freeze picker (a dialog).
        if (!popup && view->IsInside(PopupsManager::Layer())) continue;
        if (!popup && view->GetComponent<GameLeaderboardCell>()) continue;
        out.push_back(button);
    }
    std::stable_sort(out.begin(), out.end(), [](Button* a, Button* b) {
        const Vec3 pa = a->GetView()->WorldPosition(), pb = b->GetView()->WorldPosition();
        // Rows a third of a world unit apart count as one row.
        if (std::abs(pa.y - pb.y) > 0.33f) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    return out;
}

void KeyboardPlay::Move(int step) {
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

void KeyboardPlay::PlaceRing() {
    // Only after a key: the ring's button may have gone or been covered.
    if (focused_ && keyPressed_) {
        const std::vector<Button*> buttons = Focusable();
        if (std::find(buttons.begin(), buttons.end(), focused_.Get()) == buttons.end())
            focused_.Reset();
    }
    if (focused_ && (!focused_->GetView()->ActiveInHierarchy() || !focused_->interactable))
        focused_.Reset();
    ring_->SetActive(static_cast<bool>(focused_));
    if (!focused_) return;
    // Drawn last, above the dialogs.
    ring_->SetAsLastSibling();
    View* target = focused_->GetView();
    const Vec2 size = target->Size();
    ring_->Rect().SetSize({size.x + 2 * kRingMargin, size.y + 2 * kRingMargin});
    ring_->SetWorldPosition(target->WorldPosition());
}

void KeyboardPlay::Update() {
    Input& input = Input::Main();
    keyPressed_ = !input.Keys().empty();
    if (input.KeyDown("Tab") || input.KeyDown("Right") || input.KeyDown("Down")) Move(1);
    if (input.KeyDown("Left") || input.KeyDown("Up")) Move(-1);
    if ((input.KeyDown("Return") || input.KeyDown("Keypad Enter") || input.KeyDown("Space")) &&
        focused_) {
        focused_->Click();
    }
    if (input.KeyDown("Escape")) {
        View* popup = TopPopup();
        if (!popup) {
            PopupsManager::ShowPopup(PopupsManager::Type::PopupExitGame);
        } else if (auto* exit = popup->GetComponent<PopupExitGame>()) {
            exit->OnPressNo();
        }
        focused_.Reset();
    }
    PlaceRing();
}

TS_REGISTER_COMPONENT(KeyboardPlay)

}  // namespace twinsight
