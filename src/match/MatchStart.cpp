/*
 * Starts a match by checking the player's next game, building the participants from a clone of it
 * and swapping them into the registry. Both refusals return before the registry is written. After
 * the swap, the curtain event is triggered and the popup's delayed start is posted to the main
 * dispatcher, which hands a waiting coroutine to the main routines.
 */
#include "match/MatchStart.h"

#include <string>

#include "content/Config.h"
#include "content/GameManager.h"
#include "core/App.h"
#include "core/EventsManager.h"
#include "core/PopupRequest.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "match/MatchSetup.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/Routines.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "profile/User.h"

namespace twinsight {

void MatchStart::StartGame() {
    App& app = App::Instance();
    const std::int32_t id = app.user->GetLastNotPassedDefaultGame();
    const Game* catalogue = app.gameManager->GetGame(id);
    if (catalogue == nullptr) {
        Log::Error("match setup refused: game " + std::to_string(id) + " is not in the catalogue");
        return;
    }
    // Refused before anything changes, so the last match stays as it was.
    if (const std::string why = MatchSetup::WhyNotPlayable(*catalogue); !why.empty()) {
        Log::Error("match setup refused: " + why);
        return;
    }
    const Game template_ = catalogue->Clone();
    const std::string reserved = Settings::Instance().GetString("reservedOpponentUuid", "");
    // The configuration's own roster goes in by reference and is shuffled in place, so its order
    // carries over to the next match.
    auto participants = MatchSetup::CreateParticipants(template_, app.GetPlayCount(template_.id),
                                                       app.config->opponentsJson.opponents,
                                                       reserved, GameOpponent(*app.user));
    for (auto& participant : app.gameOpponents) participant.reset();
    app.gameOpponents = std::move(participants);

    app.eventsManager->TriggerEvent(EventsManager::CLOSE_CLOUDS);
    Dispatcher::Main().Post([] { ThisWillBeExecutedOnTheMainThread(1); });
}

void MatchStart::UpdateFrozen(Game& game, FrozenAction::Type type) {
    MatchSetup::PlaceFreezes(game, type);
}

namespace {

// The coroutine takes time by value, so the number is still there after StartGame and the posted
// lambda have returned.
Routine OpenBeginLevel(float time) {
    co_await WaitSeconds(time);
    PopupRequest::Show("PopupBeginLevel");
}

}  // namespace

void MatchStart::ThisWillBeExecutedOnTheMainThread(float time) {
    Routines::Main().Start(&App::Instance(), OpenBeginLevel(time));
}

}  // namespace twinsight
