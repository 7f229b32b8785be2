#include "match/MatchStart.h"

#include <memory>
#include <string>

#include "content/Config.h"
#include "core/App.h"
#include "core/EventsManager.h"
#include "core/PopupRequest.h"
#include "match/Game.h"
#include "match/GameManager.h"
#include "match/GameOpponent.h"
#include "match/MatchSetup.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/Routines.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "profile/User.h"

namespace twinsight {

namespace {

// Whether a started match's start popup is still to come.
bool& StartUnderWay() {
    static bool underWay = false;
    return underWay;
}

// Held from the setup until the start popup opens — or until the queued
// opening is thrown away or its routine stopped (a fresh registry) — so a
// second start in between is refused.
struct UnderWay {
    UnderWay() { StartUnderWay() = true; }
    ~UnderWay() { StartUnderWay() = false; }
    UnderWay(const UnderWay&) = delete;
    UnderWay& operator=(const UnderWay&) = delete;
};

Routine OpenBeginLevel(float time, std::shared_ptr<UnderWay> underWay) {
    co_await WaitSeconds(time);
    underWay.reset();
    PopupRequest::Show("PopupBeginLevel");
}

}  // namespace

void MatchStart::StartGame() {
    App& app = App::Instance();
    // A second start before the first one's popup came (Play pressed again
    // within its second, the booster offer answered after a video's prize
    // started the match) would set up a second match and a second popup.
    if (StartUnderWay()) {
        Log::Info("match start: a start is under way; nothing more is set up");
        return;
    }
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
    auto participants = MatchSetup::CreateParticipants(template_, app.GetPlayCount(template_.id),
                                                       app.config->opponentsJson.opponents,
                                                       reserved, GameOpponent(*app.user));
    for (auto& participant : app.gameOpponents) participant.reset();
    app.gameOpponents = std::move(participants);

    app.eventsManager->TriggerEvent(EventsManager::CLOSE_CLOUDS);
    Dispatcher::Main().Post([underWay = std::make_shared<UnderWay>()] {
        Routines::Main().Start(&App::Instance(), OpenBeginLevel(1, underWay));
    });
}

void MatchStart::UpdateFrozen(Game& game, FrozenAction::Type type) {
    MatchSetup::PlaceFreezes(game, type);
}

void MatchStart::ThisWillBeExecutedOnTheMainThread(float time) {
    Routines::Main().Start(&App::Instance(), OpenBeginLevel(time, nullptr));
}

}  // namespace twinsight
