/*
 * Blinks an image when the player has one difference left to find in the last level of the round.
 * SetMe decides whether this row is the player's, and only then does it listen for finds, and only
 * while enabled. OnFind checks the game's progress and starts the Blink routine or stops it.
 * Disabling the view or giving the row to someone else also stops the blinking and hides the
 * image.
 */
#include "play/GameLeaderboardCellAllert.h"

#include <cmath>

#include "core/App.h"
#include "core/EventsManager.h"
#include "match/Game.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"

namespace twinsight {

TS_REGISTER_COMPONENT(GameLeaderboardCellAllert)

void GameLeaderboardCellAllert::Awake() {
    if (auto* image = GetView()->GetComponent<Image>()) image->SetAlpha(0);
}

void GameLeaderboardCellAllert::Listen(bool on) {
    // Both SetMe and OnEnable may ask for the same state, in either order, so a repeated request
    // changes nothing.
    if (on == findSubscription_.Active()) return;
    if (on)
        findSubscription_ =
            Subscription(*App::Instance().eventsManager, EventsManager::FIND_DIFFERENCE, this,
                         &GameLeaderboardCellAllert::OnFind);
    else
        findSubscription_.Reset();
}

void GameLeaderboardCellAllert::SetMe(bool value) {
    me = value;
    // Only the player's row listens; a row rebound to someone else stops.
    Listen(me && IsActiveAndEnabled());
    if (!me) StopBlinking();
}

void GameLeaderboardCellAllert::OnEnable() {
    Listen(me);
}

void GameLeaderboardCellAllert::OnDisable() {
    Listen(false);
    StopBlinking();
}

void GameLeaderboardCellAllert::StopBlinking() {
    running_ = false;
    if (routine_) StopRoutine(routine_);
    // Zero means no routine is running, so a repeated stop has nothing to cancel.
    routine_ = 0;
    if (auto* image = GetView()->GetComponent<Image>()) image->SetAlpha(0);
}

void GameLeaderboardCellAllert::OnFind() {
    const Game* game = App::Instance().GetMyGame();
    if (!game) return;
    const Round* round = game->GetCurrentRound();
    const Level* level = round ? round->GetLevel(game->currentLevel) : nullptr;
    // No level after the current one means this is the round's last.
    const bool last = round && round->GetLevel(game->currentLevel + 1) == nullptr;
    // With dif at 5, this holds once 4 are found.
    const bool oneLeft = level && level->dif - level->GetPassedDifferencesCount() == 1;
    if (oneLeft && last && !running_) {
        running_ = true;
        auto* image = GetView()->GetComponent<Image>();
        if (image) image->SetAlpha(1);
        routine_ = StartRoutine(Blink(image));
        return;
    }
    StopBlinking();
}

Routine GameLeaderboardCellAllert::Blink(Image* image) {
    // Never ends by itself; StopBlinking has to stop it through routine_.
    while (true) {
        co_await WaitSeconds(0.5);
        time_ += 1;
        // Odd counts show kBlue and even ones kRed, so a full cycle takes one second.
        if (image) image->SetSprite(std::fmod(time_, 2.0f) != 0.0f ? kBlue : kRed);
    }
}

}  // namespace twinsight
