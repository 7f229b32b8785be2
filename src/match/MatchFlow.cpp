/*
 * Drives a running match over the shared participant list in App. StartMatch times the differences
 * and creates the bots, after which Tick steps them and ends old freezes each frame. OnFind turns
 * a reported find into bot credits, freezes and level or round progress. When a round is over,
 * StartNextRound moves the game copies on, and CheckEnd judges the match by who is still in the
 * list.
 */
#include "match/MatchFlow.h"

#include <memory>
#include <vector>

#include "core/App.h"
#include "core/EventsManager.h"
#include "core/Extensions.h"
#include "match/BotAI.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "profile/User.h"

namespace twinsight {

namespace {

std::string PlayerUuid() {
    return App::Instance().user->uuid;
}

void Raise(const char* name, const Payload* payload = nullptr) {
    App& app = App::Instance();
    app.eventsManager->TriggerEvent(name, payload);
}

// A snapshot of the participants: listeners of the events raised while
// walking them may change the list.
std::vector<std::shared_ptr<GameOpponent>> Participants() {
    return App::Instance().gameOpponents;
}

}  // namespace

void MatchFlow::StartMatch() {
    const std::string player = PlayerUuid();
    const auto participants = Participants();
    for (std::size_t i = 0; i < participants.size(); ++i) {
        const auto& participant = participants[i];
        if (!participant) continue;
        if (participant->game) participant->game->SetStartTimeAndDifficultyForCurrentRound();
        if (participant->uuid == player) continue;
        // The flag goes by list position, not by uuid; the match setup puts the bots ahead of the
        // player, so the first slot is a bot's.
        participant->bot = std::make_shared<BotAI>(participant->uuid, i == 0);
        participant->bot->Pause(false);
        participant->bot->AddDifference();
    }
}

// The difference id is not used: the find must already be recorded in the finder's game copy,
// because position and completion are both read from there. An unknown finder, or one without a
// game or current round, gives an empty outcome.
MatchFlow::FindOutcome MatchFlow::OnFind(const std::string& uuid, std::int32_t) {
    FindOutcome outcome;
    App& app = App::Instance();
    GameOpponent* finder = app.FindOpponent(uuid);
    if (finder == nullptr || !finder->game) return outcome;
    Game& game = *finder->game;
    Round* round = game.GetCurrentRound();
    if (round == nullptr) return outcome;
    // Zero-based place of this find within the round, to match the scheduled freeze positions: the
    // third find has count 3 and position 2.
    const std::int32_t position = round->GetPassedDifferencesCount() - 1;
    const std::string player = PlayerUuid();
    // The copied shared pointers also keep finder and its game alive if a listener removes that
    // participant from the list during an event below.
    const auto participants = Participants();

    if (finder->uuid == player) {
        outcome.byPlayer = true;
        for (const auto& participant : participants) {
            // Bots move on credits, so each find by the player gives every bot one more.
            if (participant && participant->bot) participant->bot->AddDifference();
        }
        if (round->IfHasFrozenActionFor(position, FrozenAction::Type::player)) {
            std::vector<std::shared_ptr<GameOpponent>> others;
            for (const auto& participant : participants) {
                if (participant && participant->uuid != player) others.push_back(participant);
            }
            // The pick only decides who is shown as the cause; the one frozen is the player. With
            // a null pick there is no freeze, no count and no event.
            if (auto* picked = Extensions::Random(others)) {
                finder->frozen = app.serverTime();
                game.statistics.freeze_count += 1;
                outcome.frozenBy = (*picked)->uuid;
                Raise(EventsManager::ON_FROZEN);
            }
        }
    } else if (participants.size() >= 3 &&
               round->IfHasFrozenActionFor(position, FrozenAction::Type::opponent)) {
        // Used up here, so that this scheduled freeze is not found again at the same position.
        round->ClearFrozenAction(position, FrozenAction::Type::opponent);
        for (const auto& participant : participants) {
            if (participant && participant->uuid != finder->uuid && participant->uuid != player) {
                finder->frozen = app.serverTime();
                Raise(EventsManager::ON_FROZEN);
                // One other bot is enough to justify the freeze, so the loop stops there and the
                // event is raised once. With three participants, that is the single bot besides
                // the finder.
                break;
            }
        }
    }

    if (game.IfAllDifferencesFindedInCurrentRoundAndLevel()) {
        // The level index moves only when another level follows, so it stays in range. After the
        // round's last level it is left alone until StartNextRound sets it to 0.
        if (game.IfEndCurrentRoundAndCurrentLevel()) {
            outcome.result = FindResult::roundWon;
            const Payload payload{{"uuid", finder->uuid}, {"target", finder->uuid}};
            Raise(EventsManager::SOME_WIN_ROUND, &payload);
        } else {
            game.currentLevel += 1;
            outcome.result = FindResult::levelComplete;
        }
    }
    return outcome;
}

void MatchFlow::PauseBots(bool value) {
    for (const auto& participant : Participants()) {
        if (participant && participant->bot) participant->bot->Pause(value);
    }
}

void MatchFlow::Tick() {
    App& app = App::Instance();
    // Runs every frame: the snapshot lives on, so a frame does not allocate.
    static std::vector<std::shared_ptr<GameOpponent>> snapshot;
    // Participants are copied by shared pointer, so one removed by a listener during this walk
    // stays alive until the end of the frame.
    snapshot.assign(app.gameOpponents.begin(), app.gameOpponents.end());
    for (const auto& participant : snapshot) {
        if (!participant) continue;
        if (participant->bot) participant->bot->Update();
        // A freeze stamped at 100 ends on the first tick where the server time is 110 or more. The
        // stamp is zeroed before the event, so listeners already see the participant as thawed.
        if (participant->frozen != 0 && app.serverTime() - participant->frozen >= kFreezeSeconds) {
            participant->frozen = 0;
            Raise(EventsManager::ON_FROZEN);
        }
    }
    // Drops the references so that removed participants are not kept alive until the next frame;
    // the vector keeps its capacity.
    snapshot.clear();
}

void MatchFlow::StartNextRound() {
    for (const auto& participant : Participants()) {
        if (!participant || !participant->game) continue;
        Game& game = *participant->game;
        // With 3 rounds, index 1 may advance to 2, but index 2 stays, since 2 + 1 is not below 3.
        if (game.currentRound + 1 >= static_cast<std::int32_t>(game.rounds.size())) continue;
        game.currentRound += 1;
        game.currentLevel = 0;
        // Works on the current round, so it has to follow the index change above.
        game.SetStartTimeAndDifficultyForCurrentRound();
        if (participant->bot) {
            participant->bot->Pause(false);
            participant->bot->AddDifference();
        }
    }
    if (Game* mine = App::Instance().GetMyGame()) {
        if (Round* round = mine->GetCurrentRound()) round->statistics.Resset();
    }
}

MatchFlow::End MatchFlow::CheckEnd() {
    App& app = App::Instance();
    // The player's absence is tested first; otherwise a single remaining bot would count as a win.
    if (app.FindOpponent(PlayerUuid()) == nullptr) return End::lost;
    if (app.gameOpponents.size() > 1) return End::goesOn;
    return End::won;
}

}  // namespace twinsight
