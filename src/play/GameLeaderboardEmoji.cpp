#include "play/GameLeaderboardEmoji.h"

#include "core/App.h"
#include "core/AudioManager.h"
#include "core/Extensions.h"
#include "core/Utils.h"
#include "match/GameOpponent.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "play/ActiveTags.h"
#include "play/GameLeaderboardCell.h"
#include "play/GameLeaderboardEmojiCell.h"
#include "popups/MatchPopupText.h"
#include "profile/User.h"

namespace twinsight {

namespace {
constexpr float kCopySize = 30.0f;
// The burst's spread, in canvas units per step of the drawn offset.
constexpr float kSpread = 12.0f;
}  // namespace

void GameLeaderboardEmoji::Bind(FieldBinder& binder) {
    binder.Bind("button", button);
    binder.Bind("buttonArrow", buttonArrow);
    binder.Bind("contayner", contayner);
    binder.Bind("all", all);
}

void GameLeaderboardEmoji::Awake() {
    chatHidden = true;
    UpdatePanel();
    if (button) {
        if (auto* caption = button->GetView()->GetComponentInChildren<Text>())
            caption->SetText(MatchPopupText::Get("buttons:chat"));
        button->AddListener([this] {
            chatHidden = !chatHidden;
            UpdatePanel();
        });
    }
    if (!contayner) return;
    while (contayner->ChildCount() > 0)
        contayner->DetachChild(contayner->Child(contayner->ChildCount() - 1));
    for (int id = 1; id <= kEmojis; ++id) {
        auto made =
            Templates::Main().Instantiate(GameLeaderboardEmojiCell::kTemplate, nullptr, false);
        if (!made) return;
        View* cell = contayner->AddChild(std::move(made));
        cell->Wake();
        if (auto* emoji = cell->GetComponent<GameLeaderboardEmojiCell>()) {
            emoji->SetId(id);
            emoji->onPressChatEmoji = [this](int chosen) { Send(chosen); };
        }
    }
}

void GameLeaderboardEmoji::UpdatePanel() {
    if (all) all->SetActive(!chatHidden);
    if (buttonArrow) buttonArrow->SetEnabled(!chatHidden);
}

void GameLeaderboardEmoji::Send(int id) {
    chatHidden = true;
    UpdatePanel();
    const auto& user = App::Instance().user;
    std::vector<Vec3> starts;
    for (View* row : ActiveTags::FindAll(GameLeaderboardCell::kTag)) {
        auto* cell = row->GetComponent<GameLeaderboardCell>();
        if (!cell || !cell->user || !user || cell->user->uuid != user->uuid || !cell->userAvatar)
            continue;
        starts.push_back(cell->userAvatar->GetView()->WorldPosition());
    }
    if (starts.empty()) return;
    Extensions::Shuffle(starts);
    if (auto& audio = App::Instance().audioManager)
        audio->PlaySound(AudioManager::Sounds::chat_click, 1.0f);
    for (int k = 0; k < kCopies; ++k) Fly(id, starts.front());
}

void GameLeaderboardEmoji::Fly(int id, Vec3 start) {
    auto made = Templates::Main().Instantiate(GameLeaderboardEmojiCell::kTemplate, nullptr, false);
    if (!made) return;
    View* copy = GetView()->AddChild(std::move(made));
    copy->Rect().anchorMin = copy->Rect().anchorMax = {0.5f, 0.5f};
    copy->Rect().SetSize({kCopySize, kCopySize});
    copy->Rect().localScale = {0.1f, 0.1f};
    copy->Wake();
    copy->SetWorldPosition({start.x, start.y, 0});
    copy->Rect().localPosition.z = -100;
    if (auto* emoji = copy->GetComponent<GameLeaderboardEmojiCell>()) {
        emoji->SetId(id);
        if (emoji->button) emoji->button->interactable = false;
    }
    const Vec3 from = copy->Rect().localPosition;
    const float dx = static_cast<float>(Utils::GetRandomInt(-5, 4)) * kSpread;
    const float dy = static_cast<float>(Utils::GetRandomInt(-5, 4)) * kSpread;
    const double delay = Utils::GetRandomDouble(0.2, 0.5);
    Tweens::Main()
        .MoveLocal(copy, {from.x + dx, from.y + dy, from.z}, 1.0)
        .SetDelay(delay)
        .OnComplete([copy] { View::Destroy(copy); });
    Tweens::Main().Scale(copy, {1, 1}, 1.0).SetDelay(delay);
}

TS_REGISTER_COMPONENT(GameLeaderboardEmoji)

}  // namespace twinsight
