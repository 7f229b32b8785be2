/*
 * Runs the end of a round on a chain of timed routines. Awake sets the captions, has
 * SetRandomOpponents fill the rows and starts DecideAfterRanking. The last row is eliminated from
 * the shared gameOpponents about 3.2 s in, and the decision at 4 s reads that same list, so the
 * elimination has to come first. The decision either begins the countdown that Update steps or
 * ends the popup at once; both ways lead to HandOver, which acts a single time.
 */
#include "play/popups/PopupEndLevel.h"

#include <algorithm>

#include "core/App.h"
#include "core/AudioManager.h"
#include "core/EventsManager.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "match/RoundRanking.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "play/popups/MatchPopupText.h"
#include "play/popups/PopupEndLevelPlayer.h"
#include "profile/User.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupEndLevel)

namespace {
void Play(AudioManager::Sounds sound, float volume) {
    App::Instance().audioManager->PlaySound(sound, volume);
}
}  // namespace

void PopupEndLevel::Bind(FieldBinder& binder) {
    binder.Bind("hint", hint);
    binder.Bind("hintMessage", hintMessage);
    binder.Bind("row_hint_1", row_hint_1);
    binder.Bind("row_hint_2", row_hint_2);
    binder.Bind("row_hint_3", row_hint_3);
    binder.Bind("row_icon_1", row_icon_1);
    binder.Bind("row_icon_2", row_icon_2);
    binder.Bind("row_icon_3", row_icon_3);
    binder.Bind("levelLabel", levelLabel);
    binder.Bind("roundLabel", roundLabel);
    binder.Bind("tournamentsLabel", tournamentsLabel);
    binder.Bind("difBunusLabel", difBunusLabel);
    binder.Bind("timeBunusLabel", timeBunusLabel);
    binder.Bind("winBunusLabel", winBunusLabel);
    binder.Bind("totalBunusLabel", totalBunusLabel);
    binder.Bind("roundsTimerLabel", roundsTimerLabel);
    binder.Bind("levelValue", levelValue);
    binder.Bind("roundValue", roundValue);
    binder.Bind("roundsTimerValue", roundsTimerValue);
    binder.BindList("users", users);
    binder.Bind("timer", timer);
    binder.Bind("table", table);
}

void PopupEndLevel::Awake() {
    if (timer) timer->SetActive(false);
    if (hint) hint->SetActive(false);
    MatchPopupText::Set(levelLabel, "popup_end_level:level");
    // The badge under this caption holds the round's number.
    MatchPopupText::Set(tournamentsLabel, "popup_end_level:round");
    MatchPopupText::Set(roundsTimerLabel, "popup_end_level:start_in");
    MatchPopupText::Set(roundLabel, "popup_end_level:results");
    MatchPopupText::Set(difBunusLabel, "popup_end_level:differences");
    MatchPopupText::Set(timeBunusLabel, "popup_end_level:time");
    MatchPopupText::Set(winBunusLabel, "popup_end_level:win");
    MatchPopupText::Set(totalBunusLabel, "popup_end_level:total");
    int n = 1;
    for (Button* button : {row_hint_1, row_hint_2, row_hint_3}) {
        // The number is captured by value, so each button keeps its own. The increment stands
        // outside the null check, so an unbound button does not shift the numbers of the later
        // ones.
        if (button) button->AddListener([this, n] { ShowHint(n); });
        ++n;
    }
    const Game* game = App::Instance().GetMyGame();
    // Without a game of the player's own the captions stand, but neither the ranking nor the
    // decision is started.
    if (!game) return;
    if (levelValue)
        levelValue->SetText(MatchPopupText::LevelValue(game->id, "popup_end_level:tutorial"));
    // The shown round is one higher than currentRound: 0 reads as "1".
    if (roundValue) roundValue->SetText(std::to_string(game->currentRound + 1));
    SetRandomOpponents();
    StartRoutine(DecideAfterRanking());
}

// All rows are hidden first, so rows without a participant stay hidden: five rows and three
// participants leave two dark. lastRow ends as the lowest row shown, which is the one to fall.
void PopupEndLevel::SetRandomOpponents() {
    for (PopupEndLevelPlayer* row : users) row->GetView()->SetActive(false);
    const auto ranked = RoundRanking::Rank(App::Instance().gameOpponents);
    PopupEndLevelPlayer* lastRow = nullptr;
    for (std::size_t i = 0; i < ranked.size() && i < users.size(); ++i) {
        users[i]->GetView()->SetActive(true);
        users[i]->Init(ranked[i]);
        lastRow = users[i];
    }
    CentreTable(std::min(ranked.size(), users.size()));
    StartRoutine(ScoreSound());
    // Nobody ranked means no last row, and so nothing to eliminate.
    if (!lastRow || !lastRow->user) return;
    // Statistics are sent from here only when the player's own row is the one going out.
    if (lastRow->user->uuid == App::Instance().user->uuid && lastRow->user->game)
        lastRow->user->game->SendStatistics(0, 0);
    StartRoutine(Eliminate(lastRow));
}

void PopupEndLevel::CentreTable(std::size_t shown) {
    // The row step is measured between the first two rows, so at least two must be bound. `shown`
    // must not exceed users.size(), because the unsigned subtraction below would wrap; the caller
    // passes the smaller of both counts.
    if (!table || users.size() < 2 || shown == 0) return;
    const float step =
        users[0]->GetView()->Rect().localPosition.y - users[1]->GetView()->Rect().localPosition.y;
    // Half the height of the empty rows: with a step of 100, five rows and three shown, y becomes
    // -100 * 2 / 2 = -100; with all five shown it is 0. The value is assigned, not added, so a
    // repeated call does not move the table further.
    table->Rect().localPosition.y = -step * static_cast<float>(users.size() - shown) / 2.0f;
}

Routine PopupEndLevel::ScoreSound() {
    co_await WaitSeconds(1.0);
    Play(AudioManager::Sounds::score_counter, 1.0f);
}

Routine PopupEndLevel::Eliminate(PopupEndLevelPlayer* row) {
    co_await WaitRealSeconds(2.0);
    View* view = row->GetView();
    // The card falls and fades in 1.2 s, well inside the 4 s check below.
    Tweens::Main().MoveBy(view, {0, -60, 0}, 1.2).SetRealTime();
    Tweens::Main().Scale(view, {0.6f, 0.6f}, 1.2).SetRealTime();
    // The two waits of 0.6 s together span the 1.2 s tweens: the sound comes halfway down, and the
    // card is hidden as the tweens end.
    co_await WaitRealSeconds(0.6);
    Play(AudioManager::Sounds::card_fall_sound, 1.0f);
    co_await WaitRealSeconds(0.6);
    if (row->user) RoundRanking::Eliminate(App::Instance().gameOpponents, row->user->uuid);
    view->SetActive(false);
}

Routine PopupEndLevel::DecideAfterRanking() {
    co_await WaitRealSeconds(4.0);
    if (RoundRanking::MatchGoesOn(App::Instance().gameOpponents, App::Instance().user->uuid)) {
        if (timer) timer->SetActive(true);
        countdown.Begin();
    } else {
        HandOver(0.0f);
    }
}

void PopupEndLevel::HandOver(float closeDelay) {
    // Update goes on stepping the countdown while the popup waits out its close delay, so this
    // flag keeps the event from being triggered again.
    if (handedOver_) return;
    handedOver_ = true;
    PopupsManager::RemovePopup(GetView(), closeDelay);
    // The event goes out at once; closeDelay holds back only the removal of the popup.
    App::Instance().eventsManager->TriggerEvent(EventsManager::START_NEXT_ROUND);
}

void PopupEndLevel::Update() {
    countdown.Step(static_cast<float>(GameTime::Main().DeltaTime()), roundsTimerValue,
                   [this] { HandOver(0.5f); });
}

void PopupEndLevel::ShowHint(int n) {
    if (!hint) return;
    hint->SetActive(true);
    if (hintMessage)
        hintMessage->SetText(ScreenText::Localized("popup_end_level:hint_" + std::to_string(n)));
    // Every number other than 1 and 2 takes the third icon.
    View* icon = n == 1 ? row_icon_1 : (n == 2 ? row_icon_2 : row_icon_3);
    if (icon) {
        const Vec3 at = icon->WorldPosition();
        hint->SetWorldPosition({at.x - 0.3f, at.y + 0.4f, 0});
    }
    // Drops the hide call of an earlier tap. With taps at 0 s and 1.5 s the hint would otherwise
    // vanish at 2 s; this way it stays until 3.5 s.
    Tweens::Main().KillAll(hint);
    Tweens::Main().DelayedCall(hint, 2.0, [this] { hint->SetActive(false); });
}

}  // namespace twinsight
