/*
 * Binds one participant to a row and works out its rank, points and level dots. Init sets what
 * belongs to the participant, then calls UpdateRow, which also runs on each find and freeze event
 * while the row is enabled. Each row ranks all the participants for itself instead of being told
 * its place, so the rows must all sort by the same rule. The row shares ownership of its
 * participant, and so can still read it after it has left the match's list.
 */
#include "play/GameLeaderboardCell.h"

#include <algorithm>
#include <cmath>

#include "core/App.h"
#include "core/AudioManager.h"
#include "core/EventsManager.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "match/RoundResults.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "play/GameLeaderboardCellAllert.h"
#include "play/GameLeaderboardCellDifferences.h"
#include "profile/User.h"
#include "ui/AvatarLoader.h"

namespace twinsight {

TS_REGISTER_COMPONENT(GameLeaderboardCell)

namespace {

float RoundPoints(const GameOpponent& participant) {
    // A participant without a game or a current round counts as zero and still takes a place in
    // the ranking.
    if (!participant.game) return 0.0f;
    const Round* round = participant.game->GetCurrentRound();
    return round ? round->CalculatePoints().totalPoints : 0.0f;
}

}  // namespace

void GameLeaderboardCell::Bind(FieldBinder& binder) {
    binder.Bind("userPoints", userPoints);
    binder.Bind("userName", userName);
    binder.Bind("userPlace", userPlace);
    binder.Bind("userAvatar", userAvatar);
    binder.Bind("row_1", row_1);
    binder.Bind("row_2", row_2);
    binder.Bind("row_3", row_3);
    binder.Bind("frozenImage", frozenImage);
    binder.Bind("allertImage", allertImage);
    binder.Bind("button", button);
}

void GameLeaderboardCell::Awake() {
    GetView()->SetTag(kTag);
    if (frozenImage) frozenImage->GetView()->SetActive(false);
    if (button) {
        button->AddListener([this] {
            App::Instance().audioManager->PlaySound(AudioManager::Sounds::tap_sound, 1.0f);
            // The participant is looked up at press time, so a row bound to someone else reports
            // the new one.
            if (onPress && user) onPress(button->GetView()->WorldPosition(), user->uuid);
        });
    }
}

void GameLeaderboardCell::OnEnable() {
    EventsManager& events = *App::Instance().eventsManager;
    subscriptions_.emplace_back(events, EventsManager::FIND_DIFFERENCE, this,
                                &GameLeaderboardCell::OnEvent);
    subscriptions_.emplace_back(events, EventsManager::ON_FROZEN, this,
                                &GameLeaderboardCell::OnEvent);
}

void GameLeaderboardCell::OnDisable() {
    // Without this, enabling the row again would add a second pair of subscriptions and update it
    // twice per event.
    subscriptions_.clear();
}

void GameLeaderboardCell::OnEvent() {
    UpdateRow();
}

void GameLeaderboardCell::Init(std::shared_ptr<GameOpponent> participant) {
    user = std::move(participant);
    if (!user) return;
    if (userName) userName->SetText(user->name);
    if (userAvatar) {
        // Cleared and made transparent, so the previous participant's picture does not show while
        // the new one loads.
        userAvatar->SetSprite("");
        userAvatar->SetAlpha(0);
        AvatarLoader::Show(user->img, userAvatar, lifetime_.Watch());
    }
    UpdateRow();
    if (allertImage) allertImage->SetMe(user->uuid == App::Instance().user->uuid);
}

void GameLeaderboardCell::UpdateRow() {
    if (!user) return;
    // Kept between updates: a re-sort does not allocate.
    std::vector<Entry>& order = order_;
    order.clear();
    for (const auto& participant : App::Instance().gameOpponents)
        if (participant) order.push_back({participant.get(), RoundPoints(*participant)});
    // Ties keep the order of gameOpponents, so separately sorted rows agree on them: points of
    // 0.5, 0.8 and 0.5 give places 2, 1 and 3.
    std::stable_sort(order.begin(), order.end(),
                     [](const Entry& a, const Entry& b) { return a.points > b.points; });
    for (std::size_t i = 0; i < order.size(); ++i) {
        // A participant no longer in the list matches nothing, and the row keeps its last place
        // and points.
        if (order[i].participant != user.get()) continue;
        if (frozenImage) frozenImage->GetView()->SetActive(user->frozen != 0);
        if (sortSiblings) GetView()->SetSiblingIndex(static_cast<int>(i));
        if (userPlace) userPlace->SetText(std::to_string(i + 1));
        if (userPoints)
            userPoints->SetText(
                std::to_string(static_cast<int>(std::trunc(order[i].points * 1000.0f))));
        break;
    }
    App::Instance().audioManager->PlaySound(AudioManager::Sounds::card_move_sound, 1.0f);
    // Cleared first, so a level the round does not have leaves its row of dots empty.
    for (auto* row : {row_1, row_2, row_3})
        if (row) row->HideAll();
    const Round* round = user->game ? user->game->GetCurrentRound() : nullptr;
    if (!round) return;
    for (const Level& level : round->levels) {
        // Any id other than 0 or 1 goes to the third row.
        GameLeaderboardCellDifferences* row =
            level.id == 0 ? row_1 : (level.id == 1 ? row_2 : row_3);
        if (row) row->Show(level);
    }
}

}  // namespace twinsight
