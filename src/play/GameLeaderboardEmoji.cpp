/*
 * Builds the emoji panel and plays the bursts of both the player and the opponents. A pressed
 * panel cell reaches Send, while the two event handlers go through MaybeOpponentBurst, which
 * applies the quiet spell and the chance. Both ways meet in Burst, which picks an avatar and has
 * Fly launch the copies. Positions are read from the leaderboard rows at that moment, so a burst
 * without a suitable row is dropped. Panel cells and flying copies come from the same template.
 */
#include "play/GameLeaderboardEmoji.h"

#include <algorithm>

#include "core/App.h"
#include "core/AudioManager.h"
#include "core/EventsManager.h"
#include "core/Extensions.h"
#include "core/Payload.h"
#include "core/Utils.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Image.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "platform/services/Settings.h"
#include "play/GameLeaderboardCell.h"
#include "play/GameLeaderboardEmojiCell.h"
#include "play/popups/MatchPopupText.h"
#include "profile/User.h"
#include "ui/ActiveTags.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(GameLeaderboardEmoji)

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
            caption->SetText(ScreenText::Localized("buttons:chat"));
        button->AddListener([this] {
            chatHidden = !chatHidden;
            UpdatePanel();
        });
    }
    if (!contayner) return;
    // Children already in the container go first, so the panel holds just the cells made here,
    // with ids 1 to 20 in order.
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

void GameLeaderboardEmoji::OnEnable() {
    EventsManager& events = *App::Instance().eventsManager;
    subscriptions_.emplace_back(events, EventsManager::SHOW_EMOJI, this,
                                &GameLeaderboardEmoji::OnPlayerFind);
    subscriptions_.emplace_back(events, EventsManager::FIND_DIFFERENCE, this,
                                &GameLeaderboardEmoji::OnAnyFind);
}

void GameLeaderboardEmoji::OnDisable() {
    // Emptied here and filled again in OnEnable, so switching the component off and on does not
    // register a handler twice.
    subscriptions_.clear();
}

std::vector<Vec3> GameLeaderboardEmoji::Avatars(bool player, const std::string& only) const {
    App& app = App::Instance();
    const std::string me = app.user->uuid;
    std::vector<Vec3> found;
    for (View* row : ActiveTags::FindAll(GameLeaderboardCell::kTag)) {
        auto* cell = row->GetComponent<GameLeaderboardCell>();
        if (!cell || !cell->user || !cell->userAvatar) continue;
        const std::string& uuid = cell->user->uuid;
        // One test serves both uses: with `player` true it keeps the player's own row, with false
        // the rows of the others. An empty `only` does not narrow the result.
        if ((uuid == me) != player || (!only.empty() && uuid != only)) continue;
        // A row can outlive its participant until the next rebuild.
        if (!app.FindOpponent(uuid)) continue;
        found.push_back(cell->userAvatar->GetView()->WorldPosition());
    }
    return found;
}

void GameLeaderboardEmoji::Send(int id) {
    chatHidden = true;
    UpdatePanel();
    Burst(id, Avatars(true), 1.0f);
}

void GameLeaderboardEmoji::Burst(int id, std::vector<Vec3> starts, float volume) {
    if (starts.empty()) return;
    // Shuffling this method's own copy of the list and taking the front picks one avatar at
    // random; all the copies of a burst leave from that one.
    Extensions::Shuffle(starts);
    App::Instance().audioManager->PlaySound(AudioManager::Sounds::chat_click, volume);
    for (int k = 0; k < kCopies; ++k) Fly(id, starts.front());
}

void GameLeaderboardEmoji::OnPlayerFind() {
    MaybeOpponentBurst("opponentEmojis/react", kReactChance, "");
}

void GameLeaderboardEmoji::OnAnyFind(const Payload* payload) {
    const std::string uuid = payload ? payload->GetString("uuid").value_or("") : "";
    App& app = App::Instance();
    // The player's own finds are left out, since they arrive through SHOW_EMOJI. A missing payload
    // gives an empty uuid and ends here too.
    if (uuid.empty() || uuid == app.user->uuid) return;
    GameOpponent* bot = app.FindOpponent(uuid);
    if (!bot || !bot->game || !bot->game->IfAllDifferencesFindedInCurrentRoundAndLevel()) return;
    MaybeOpponentBurst("opponentEmojis/cheer", kCheerChance, uuid);
}

void GameLeaderboardEmoji::MaybeOpponentBurst(const char* chanceSetting, double fallback,
                                              const std::string& sender) {
    const Game* mine = App::Instance().GetMyGame();
    if (!mine || mine->id == 0) return;
    const double now = GameTime::Main().Time();
    // After a burst at second 10, a find at 15 stops here (5 < 6) and one at 16 goes on to the
    // draw.
    if (now - lastOpponentBurst_ < kQuietSeconds) return;
    // Drawn only once the game and the quiet spell allow a burst, so the
    // chat takes from the shared generator as little as it can.
    const double chance = Settings::Instance().GetDouble(chanceSetting, fallback);
    // The draw starts at 0, so a chance of 0 in the settings silences the opponents.
    if (Utils::GetRandomDouble(0.0, 1.0) >= chance) return;
    std::vector<Vec3> starts = Avatars(false, sender);
    if (starts.empty()) return;
    // Set only when a burst really has an avatar to leave from; a lost draw or an empty list does
    // not start a new quiet spell.
    lastOpponentBurst_ = now;
    Burst(Utils::GetRandomInt(1, kEmojis), std::move(starts), 0.6f);
}

Vec2 GameLeaderboardEmoji::OnScreenLanding(const View& copy, Vec2 offset) {
    // The avatars stand along the top of the screen and the first one near
    // its left edge, so a copy thrown up or to the left would land partly
    // off screen: the landing is pulled in until the grown copy fits (or,
    // from an avatar nearer the edge than that, goes no further out).
    const View* panel = copy.Parent();
    const Affine toCanvas = panel ? panel->LocalToCanvas() : Affine{};
    const Vec3 from = copy.Rect().localPosition;
    const Vec2 here = copy.LocalToParent().Apply({0, 0});
    const Vec2 start = toCanvas.Apply(here);
    // Half of the full-size copy in canvas units. The copy is still at a tenth of its size here,
    // so its current scale must not be used.
    const Vec2 half = toCanvas.ScaleFactors() * (kCopySize / 2.0f);
    const Vec2 edge = Screen::Main().CanvasSize() / 2.0f;
    Vec2 land = toCanvas.Apply(here + offset);
    // The canvas has its origin in the middle. On one 1000 wide at scale 1, x is held within -485
    // to 485; for a start at -495 the left limit becomes -495, so the copy is not pushed inwards
    // from its avatar.
    land.x =
        std::clamp(land.x, std::min(-edge.x + half.x, start.x), std::max(edge.x - half.x, start.x));
    land.y =
        std::clamp(land.y, std::min(-edge.y + half.y, start.y), std::max(edge.y - half.y, start.y));
    // The clamped point goes back to parent space as a movement, which is added to localPosition
    // because that need not equal the parent-space point in `here`.
    const Vec2 moved = toCanvas.Inverse().Apply(land) - here;
    return {from.x + moved.x, from.y + moved.y};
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
    // Set after the world position, which would otherwise overwrite this depth.
    copy->Rect().localPosition.z = -100;
    if (auto* emoji = copy->GetComponent<GameLeaderboardEmojiCell>()) {
        emoji->SetId(id);
        // A flying copy is only a picture, so its button is switched off.
        if (emoji->button) emoji->button->interactable = false;
    }
    const Vec3 from = copy->Rect().localPosition;
    // A drawn -5 gives an offset of -60 canvas units. The draws are separate statements, which
    // fixes their order and keeps a seeded run repeatable.
    const float dx = static_cast<float>(Utils::GetRandomInt(-5, 4)) * kSpread;
    const float dy = static_cast<float>(Utils::GetRandomInt(-5, 4)) * kSpread;
    const double delay = Utils::GetRandomDouble(0.2, 0.5);
    // Needs the copy already parented and placed, as it reads both from it.
    const Vec2 landing = OnScreenLanding(*copy, {dx, dy});
    // Move and growth share delay and duration, so the copy reaches full size as it lands, and the
    // end of the move removes it.
    Tweens::Main()
        .MoveLocal(copy, {landing.x, landing.y, from.z}, 1.0)
        .SetDelay(delay)
        .OnComplete([copy] { View::Destroy(copy); });
    Tweens::Main().Scale(copy, {1, 1}, 1.0).SetDelay(delay);
}

}  // namespace twinsight
