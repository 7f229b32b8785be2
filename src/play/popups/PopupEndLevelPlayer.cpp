/*
 * Fills one row of the round-end table from a participant. Init keeps the participant in `user`,
 * shows name, marker and avatar, then takes the points from the current round of the participant's
 * game. PopupEndLevel reads the kept `user` afterwards to learn whom the last row stands for.
 * Points are floats and are shown as whole thousandths.
 */
#include "play/popups/PopupEndLevelPlayer.h"

#include <cmath>

#include "core/App.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "match/RoundResults.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "play/ScoreCounter.h"
#include "profile/User.h"
#include "ui/AvatarLoader.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupEndLevelPlayer)

namespace {
// Cuts off towards zero instead of rounding: 0.4567 points become 456.7 and read "456".
std::string Thousandths(float points) {
    return std::to_string(static_cast<int>(std::trunc(points * 1000.0f)));
}
}  // namespace

void PopupEndLevelPlayer::Bind(FieldBinder& binder) {
    binder.Bind("userAvatar", userAvatar);
    binder.Bind("userName", userName);
    binder.Bind("myMarker", myMarker);
    binder.Bind("differenceLabel", differenceLabel);
    binder.Bind("timeLabel", timeLabel);
    binder.Bind("winLabel", winLabel);
    binder.Bind("totalLabel", totalLabel);
}

void PopupEndLevelPlayer::Init(std::shared_ptr<GameOpponent> participant) {
    // The old participant is replaced even when the new one is null; the labels then keep what
    // they showed.
    user = std::move(participant);
    if (!user) return;
    if (userName) userName->SetText(user->name);
    if (myMarker) myMarker->SetActive(user->uuid == App::Instance().user->uuid);
    if (userAvatar) {
        userAvatar->SetSprite("");
        userAvatar->SetAlpha(0);
        AvatarLoader::Show(user->img, userAvatar, lifetime_.Watch());
    }
    // A participant without a game or a current round shows the figures of a default RoundResults,
    // so the row is still filled.
    const Round* round = user->game ? user->game->GetCurrentRound() : nullptr;
    const RoundResults r = round ? round->CalculatePoints() : RoundResults();
    if (differenceLabel) differenceLabel->SetText(Thousandths(r.differencesPoints));
    if (timeLabel) timeLabel->SetText(Thousandths(r.timePoints));
    if (winLabel) winLabel->SetText(Thousandths(r.winPoints));
    if (totalLabel)
        totalLabel->SetScore(1.0f, 0,
                             static_cast<std::int32_t>(std::trunc(r.totalPoints * 1000.0f)));
}

}  // namespace twinsight
