// The match setup entry points of the registry: App::StartGame picks the
// player's next game and builds the participants (MatchSetup), App::
// UpdateFrozen places one participant's freezes, and the match start popup
// opens one second after the setup.
#include <string>

#include "content/Config.h"
#include "content/GameManager.h"
#include "core/App.h"
#include "core/EventsManager.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "match/MatchSetup.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/Routines.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "popups/PopupsManager.h"
#include "profile/User.h"

namespace twinsight {

void App::StartGame() {
    if (!user || !gameManager || !config) {
        Log::Error(
            "match setup refused: the profile, the catalogue or the configuration is missing");
        return;
    }
    const std::int32_t id = user->GetLastNotPassedDefaultGame();
    const Game* catalogue = gameManager->GetGame(id);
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
    auto participants = MatchSetup::CreateParticipants(template_, GetPlayCount(template_.id),
                                                       config->opponentsJson.opponents, reserved,
                                                       GameOpponent(*user));
    for (auto& participant : gameOpponents) participant.reset();
    gameOpponents = std::move(participants);

    if (eventsManager) eventsManager->TriggerEvent(EventsManager::CLOSE_CLOUDS);
    Dispatcher::Main().Post([] { App::Instance().ThisWillBeExecutedOnTheMainThread(1); });
}

void App::UpdateFrozen(Game& game, FrozenAction::Type type) {
    MatchSetup::PlaceFreezes(game, type);
}

namespace {

Routine OpenBeginLevel(float time) {
    co_await WaitSeconds(time);
    PopupsManager::ShowPopup(PopupsManager::Type::PopupBeginLevel);
}

}  // namespace

void App::ThisWillBeExecutedOnTheMainThread(float time) {
    Routines::Main().Start(this, OpenBeginLevel(time));
}

}  // namespace twinsight
