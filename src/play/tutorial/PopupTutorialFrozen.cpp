/*
 * Lets the player choose which opponent to freeze, then pays for the freeze and applies it. Awake
 * hides the row copies, and Prepare fills and shows one for each opponent as far as the copies
 * reach. A press on a copy goes through Freeze, which checks and pays, to Apply, which marks the
 * opponent after a short wait and closes the popup. The copies are laid over the live rows again
 * after a found difference or a resize.
 */
#include "play/tutorial/PopupTutorialFrozen.h"

#include "content/DailyEventsType.h"
#include "core/App.h"
#include "core/AudioManager.h"
#include "core/EventsManager.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "play/BoosterCopy.h"
#include "play/BoosterPayment.h"
#include "play/BoosterView.h"
#include "play/GameLeaderboardCell.h"
#include "play/LeaderboardRowCopy.h"
#include "play/popups/MatchPopupText.h"
#include "profile/User.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupTutorialFrozen)

void PopupTutorialFrozen::Bind(FieldBinder& binder) {
    binder.BindList("users", users);
    binder.Bind("prompt", prompt);
}

void PopupTutorialFrozen::Awake() {
    MatchPopupText::Set(prompt, "popup_tutorial_boosters:frozen_2");
    // Each entry of users is used without a null check here and below, so the list must hold real
    // cells only.
    for (GameLeaderboardCell* row : users) {
        row->sortSiblings = false;
        row->GetView()->SetActive(false);
    }
    StartRoutine(Prepare());
}

void PopupTutorialFrozen::OnEnable() {
    subscriptions_.emplace_back(*App::Instance().eventsManager, EventsManager::FIND_DIFFERENCE,
                                this, &PopupTutorialFrozen::AlignRows);
}

void PopupTutorialFrozen::OnDisable() {
    // Dropping the subscriptions here keeps a popup that is disabled and enabled again from
    // calling AlignRows twice for one event.
    subscriptions_.clear();
}

Routine PopupTutorialFrozen::Prepare() {
    co_await WaitEndOfFrame();
    boosterView = BoosterCopy::Make(*GetView(), Boosters::Type::frozen,
                                    [this] { PopupsManager::RemovePopup(GetView()); });
    const auto& user = App::Instance().user;
    std::size_t next = 0;
    for (const auto& participant : App::Instance().gameOpponents) {
        if (!participant || participant->uuid == user->uuid) continue;
        // Opponents beyond the number of copies get none: with three copies and five opponents the
        // first three are shown. Copies left over stay hidden, and AlignRows passes them by.
        if (next >= users.size()) break;
        GameLeaderboardCell* row = users[next++];
        row->GetView()->SetActive(true);
        row->Init(participant);
        row->onPress = [this](Vec3 position, const std::string& uuid) { Freeze(position, uuid); };
    }
    AlignRows();
}

void PopupTutorialFrozen::OnScreenResized() {
    if (boosterView) BoosterCopy::Place(*boosterView);
    LeaderboardRowCopy::AfterRowsRebuilt(*this, [this] { AlignRows(); });
}

void PopupTutorialFrozen::AlignRows() {
    for (GameLeaderboardCell* copy : users)
        if (copy->GetView()->ActiveSelf()) LeaderboardRowCopy::Place(*copy, *GetView());
}

void PopupTutorialFrozen::Freeze(Vec3 target, const std::string& uuid) {
    GameOpponent* participant = App::Instance().FindOpponent(uuid);
    // A frozen value other than 0 marks an opponent as frozen already, so nothing is paid for a
    // second freeze. The freezing_ flag covers the half second before Apply sets that value.
    if (!participant || participant->frozen != 0 || freezing_) return;
    BoosterPayment::Pay(
        Boosters::Type::frozen,
        [this, target, uuid](std::int32_t price) {
            // One freeze per picker; the payment answers at once.
            freezing_ = true;
            // Without the lit copy the event carries the zero position as its start.
            const Vec3 from = boosterView ? boosterView->GetView()->WorldPosition() : Vec3{};
            Payload payload{{"boosterPosition", from},
                            {"boosterPrice", price},
                            {"targetPosition", std::optional<Vec3>(target)},
                            {"booster", std::string("frozen")}};
            App::Instance().eventsManager->TriggerEvent(EventsManager::USER_USE_BOOSTER, &payload);
            StartRoutine(Apply(uuid));
        },
        [this] { PopupsManager::RemovePopup(GetView()); });
}

// The uuid is taken by value because the routine outlives the call that starts it; a reference
// could dangle after the wait. For the same reason the opponent is looked up afresh below instead
// of being kept as a pointer.
Routine PopupTutorialFrozen::Apply(std::string uuid) {
    co_await WaitSeconds(0.5);
    App& app = App::Instance();
    app.audioManager->PlaySound(AudioManager::Sounds::freeze_card, 1.0f);
    if (Game* game = app.GetMyGame()) {
        game->statistics.booster_usage.frozen += 1;
        // The use counts for the game and, when a round is current, for that round too.
        if (Round* round = game->GetCurrentRound()) round->statistics.booster_usage.frozen += 1;
    }
    app.user->SaveDailyEvent(CONFIG::DailyEventsType::freeze_x_players, 1);
    if (GameOpponent* participant = app.FindOpponent(uuid)) participant->frozen = app.serverTime();
    // Raised after the time is stored, so that listeners already find the opponent frozen.
    app.eventsManager->TriggerEvent(EventsManager::ON_FROZEN);
    PopupsManager::RemovePopup(GetView(), 1.0f);
}

}  // namespace twinsight
