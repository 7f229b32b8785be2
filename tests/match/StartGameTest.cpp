/*
 * Runs MatchStart::StartGame on the App singleton, whose roster, progress and catalogue the
 * fixture fills with small known data. A successful start replaces the participant list, raises
 * CLOSE_CLOUDS and queues the start popup on the dispatcher. A refused start only logs, and the
 * tests check that the list, the event count and the queue are unchanged. As all this state is
 * global, the teardown has to empty the queue and stop the routines.
 */
#include "MatchFixture.h"
#include "content/Config.h"
#include "core/EventsManager.h"
#include "core/Subscription.h"
#include "match/GameManager.h"
#include "match/GameOpponent.h"
#include "match/MatchStart.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/Routines.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

namespace twinsight::testing {
namespace {

// MatchStart::StartGame with the registry's own catalogue, roster and profile.
class StartGameTest : public MatchFixture {
  protected:
    void SetUp() override {
        MatchFixture::SetUp();
        App& app = App::Instance();
        reserved = Settings::Instance().GetString("reservedOpponentUuid", "");
        app.config->opponentsJson.opponents.clear();
        // The reserved entry sits among three usable ones, so a game with three opponents must
        // skip it and take all the others.
        for (const std::string& uuid :
             {std::string("bot-a"), reserved, std::string("bot-b"), std::string("bot-c")}) {
            OpponentJson entry;
            entry.uuid = uuid;
            app.config->opponentsJson.opponents.push_back(entry);
        }
        // Games 0..2 passed: the next one is 3.
        for (int id = 0; id < 3; ++id)
            app.user->default_progress.games.emplace_back(id, 0, 0, 0.0, "");
        cloudsClosed = Subscription(*app.eventsManager, EventsManager::CLOSE_CLOUDS,
                                    [this](const Payload*) { ++clouds; });
    }
    void TearDown() override {
        // Run before StopAll: a queued popup action begins a routine, and if it ran later that
        // routine would outlive the stop.
        Dispatcher::Main().RunPending();
        Routines::Main().StopAll(&App::Instance());
        MatchFixture::TearDown();
    }
    static nlohmann::json GameRecord(int id, int opponents, int sets) {
        nlohmann::json levelOpponents = nlohmann::json::array();
        for (int i = 0; i < opponents; ++i) levelOpponents.push_back({{"difficulty", 1}});
        // The set list starts as an explicit empty array, so a call with 0 sets gives a record
        // with the key present but nothing in it.
        nlohmann::json record{
            {"id", id},
            {"rounds",
             {{{"id", 0}, {"levels", {{{"id", 0}, {"dif", 3}, {"opponents", levelOpponents}}}}}}},
            {"sets_handicap", nlohmann::json::array()}};
        for (int s = 0; s < sets; ++s)
            record["sets_handicap"].push_back({{"id", "v" + std::to_string(s)}});
        return record;
    }

    std::string reserved;
    int clouds = 0;
    Subscription cloudsClosed;
};

TEST_F(StartGameTest, SetsUpTheNextGameAndOpensTheStartPopupLater) {
    App& app = App::Instance();
    app.gameManager->Load(nlohmann::json::array({GameRecord(3, 3, 2)}));
    // One earlier play of game 3 with 2 sets selects set 1, checked below through currentSet.
    app.IncrementPlayCount(3);
    MatchStart::StartGame();
    ASSERT_EQ(app.gameOpponents.size(), 4u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NE(app.gameOpponents[k]->uuid, reserved);
        EXPECT_EQ(app.gameOpponents[k]->game->owner.second, static_cast<int>(k));
    }
    EXPECT_EQ(app.gameOpponents.back()->uuid, kPlayer);
    EXPECT_EQ(app.GetMyGame()->id, 3);
    EXPECT_EQ(app.GetMyGame()->currentSet, 1);
    EXPECT_EQ(app.GetMyGame()->rounds[0].levels[0].differences.size(), 3u);
    EXPECT_EQ(clouds, 1);
    // The start popup is a routine begun from the dispatcher queue.
    Dispatcher::Main().RunPending();
    EXPECT_EQ(Routines::Main().CountFor(&app), 1u);
}

TEST_F(StartGameTest, RefusesGamesThatCannotBeSetUp) {
    struct Case {
        const char* name;
        nlohmann::json catalogue;
    };
    const std::vector<Case> cases = {
        {"no handicap set", nlohmann::json::array({GameRecord(3, 2, 0)})},
        {"next game not in the catalogue", nlohmann::json::array({GameRecord(2, 2, 1)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App& app = App::Instance();
        // Both rows share one fixture, so games loaded for the first row must go before the second
        // is loaded.
        app.gameManager->games.clear();
        app.gameManager->Load(c.catalogue);
        // Stands for the last match. Comparing the pointer afterwards shows that the entry was
        // kept, not rebuilt with equal contents.
        auto previous = std::make_shared<GameOpponent>("img", "Old", "old-bot");
        app.gameOpponents = {previous};
        clouds = 0;
        Log::Capture log;
        // Taken as a baseline, so the check holds even if something was already waiting in the
        // queue.
        const std::size_t queued = Dispatcher::Main().PendingCount();
        MatchStart::StartGame();
        EXPECT_TRUE(log.Contains("match setup refused"));
        ASSERT_EQ(app.gameOpponents.size(), 1u);
        EXPECT_EQ(app.gameOpponents[0], previous) << "the last match stays as it was";
        EXPECT_EQ(clouds, 0);
        EXPECT_EQ(Dispatcher::Main().PendingCount(), queued);
    }
}

}  // namespace
}  // namespace twinsight::testing
