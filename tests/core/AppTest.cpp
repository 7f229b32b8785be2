/*
 * Exercises the App registry: its creation, its two clocks, the list of opponents and the play
 * counts, along with the ScenesBridge that carries a match result. The App tests run on a
 * ManualClock and a temporary root folder, so time moves only when a test moves it and preferences
 * go to a throwaway place. App and ScenesBridge are both shared by the whole process, so each test
 * has to start by clearing what an earlier one left.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/App.h"
#include "core/EventsManager.h"
#include "core/Localization.h"
#include "core/ScenesBridge.h"
#include "match/GameOpponent.h"
#include "platform/Clock.h"
#include "platform/services/AppPaths.h"
#include "platform/services/Prefs.h"
#include "profile/User.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The registry is dropped first, so the next App::Instance() is created with this test's
        // folder and clock already in place.
        App::ResetForTests();
        AppPaths::SetRoot(root_.path());
        clock_ = std::make_shared<ManualClock>(0.0);
        Clock::Set(clock_);
    }
    void TearDown() override {
        App::ResetForTests();
        Clock::Set(nullptr);
        AppPaths::SetRoot({});
    }
    testing::TempDir root_;
    std::shared_ptr<ManualClock> clock_;
};

TEST_F(AppTest, ServerTimeIgnoresTheDeviceClockBeingSetBack) {
    App& app = App::Instance();
    clock_->SetUnixSeconds(1767225600.0);
    // currentTime() is Unix time less 28800 seconds, so server times in this test have to be given
    // on that same shifted scale.
    const std::int64_t server = 1767225600 - 28800 + 90;  // the server runs 90 s ahead
    app.SetServerTime(server);
    EXPECT_EQ(app.serverTime(), server);
    // The player sets the device three days back, then forward a year: the
    // lives, freezes and daily timers keep the server's time.
    clock_->SetUnixSeconds(1767225600.0 - 3 * 86400);
    EXPECT_EQ(app.serverTime(), server);
    clock_->Advance(600);
    EXPECT_EQ(app.serverTime(), server + 600);
    clock_->SetUnixSeconds(1767225600.0 + 365 * 86400);
    EXPECT_EQ(app.serverTime(), server + 600);
    // A new answer of the server is taken as it is.
    app.SetServerTime(server + 7200);
    clock_->Advance(5);
    EXPECT_EQ(app.serverTime(), server + 7205);
}

TEST_F(AppTest, InstanceCreatesTheRegistryOnceWithItsManagers) {
    // Asking whether the registry exists must not create it.
    EXPECT_FALSE(App::Exists());
    App& app = App::Instance();
    EXPECT_TRUE(App::Exists());
    EXPECT_EQ(&App::Instance(), &app);
    const bool created[] = {app.config != nullptr,
                            app.user != nullptr,
                            app.gameManager != nullptr,
                            app.islandManager != nullptr,
                            app.purchaseManager != nullptr,
                            app.eventsManager != nullptr,
                            app.localization != nullptr,
                            app.tournamentManager != nullptr,
                            app.statisticsManager != nullptr,
                            app.audioManager != nullptr};
    // The message gives the position in the array above, since a bare bool would not tell which
    // manager is absent.
    for (std::size_t i = 0; i < std::size(created); ++i) EXPECT_TRUE(created[i]) << "manager " << i;
    EXPECT_TRUE(app.gameOpponents.empty());
    EXPECT_EQ(app.deltaTime, 0);

    App::ResetForTests();
    EXPECT_FALSE(App::Exists());
    EXPECT_EQ(App::Instance().deltaTime, 0);
}

TEST_F(AppTest, CurrentTimeCountsFromEightOClockUtc) {
    struct Case {
        double unixSeconds;
        std::int64_t expected;
    };
    // The conversion drops the fraction toward zero after the shift: 1.9 becomes 1 and -0.5
    // becomes 0, where rounding down would give -1. Times before eight o'clock on the first day
    // are negative.
    const Case cases[] = {
        {86400.0 + 8 * 3600.0, 86400},  // 1970-01-02 08:00:00 UTC
        {8 * 3600.0, 0},
        {8 * 3600.0 + 1.9, 1},  // truncated
        {8 * 3600.0 - 0.5, 0},  // toward zero
        {0.0, -28800},
        {1767225600.0, 1767225600 - 28800},
    };
    App& app = App::Instance();
    for (const auto& c : cases) {
        clock_->SetUnixSeconds(c.unixSeconds);
        EXPECT_EQ(app.currentTime(), c.expected) << c.unixSeconds;
    }
}

TEST_F(AppTest, ServerTimeIsCurrentTimePlusDelta) {
    App& app = App::Instance();
    clock_->SetUnixSeconds(1000000.0);
    // Until a server time has been set, the server clock simply equals the device clock.
    EXPECT_EQ(app.serverTime(), app.currentTime());
    app.SetServerTime(app.currentTime() + 250);
    EXPECT_EQ(app.deltaTime, 250);
    for (int i = 0; i < 3; ++i) {
        // The step has a fraction so that the two clocks would drift a second apart if they were
        // truncated at different points.
        clock_->Advance(3601.7);
        EXPECT_EQ(app.serverTime() - app.currentTime(), app.deltaTime);
    }
    app.SetServerTime(app.currentTime() - 40);
    EXPECT_EQ(app.serverTime() - app.currentTime(), -40);
}

TEST_F(AppTest, GetMyGameFindsThePlayersCopyUntilEliminated) {
    App& app = App::Instance();
    app.user->uuid = "player-1";
    auto bot = std::make_shared<GameOpponent>("img", "Bot", "bot-1");
    bot->game = std::make_shared<Game>();
    bot->game->id = 1;
    // An opponent made from the user takes over the uuid, which is what GetMyGame matches, but
    // starts without a game.
    auto me = std::make_shared<GameOpponent>(*app.user);
    EXPECT_EQ(me->uuid, "player-1");
    EXPECT_EQ(me->game, nullptr);
    EXPECT_EQ(me->frozen, 0);
    me->game = std::make_shared<Game>();
    me->game->id = 2;
    // The bot comes first, so finding game 2 shows that the lookup goes by uuid and not by
    // position.
    app.gameOpponents = {bot, me};
    ASSERT_NE(app.GetMyGame(), nullptr);
    EXPECT_EQ(app.GetMyGame()->id, 2);
    EXPECT_EQ(app.FindOpponent("bot-1"), bot.get());
    EXPECT_EQ(app.FindOpponent("nobody"), nullptr);
    // The local variable still holds the player's copy and its game, so the null below comes from
    // the list alone.
    app.gameOpponents.pop_back();  // the round-end popup removed the player
    EXPECT_EQ(app.GetMyGame(), nullptr);
}

TEST_F(AppTest, PlayCountsArePreferencesThatSurviveARestart) {
    App& app = App::Instance();
    EXPECT_EQ(App::PlayCountKey(7), "game_7_default_play_count");
    EXPECT_EQ(app.GetPlayCount(7), 0);
    for (int i = 0; i < 3; ++i) app.IncrementPlayCount(7);
    EXPECT_EQ(app.GetPlayCount(7), 3);
    EXPECT_EQ(app.GetPlayCount(8), 0);
    // A separate Prefs object on the same file already sees the count, so each increment is stored
    // without waiting for a shutdown.
    EXPECT_EQ(Prefs(AppPaths::PrefsFile()).GetInt("game_7_default_play_count"), 3);
    App::ResetForTests();
    EXPECT_EQ(App::Instance().GetPlayCount(7), 3);
}

TEST(ScenesBridgeTest, CarriesTheOutcomeOfTheLastMatch) {
    ScenesBridge& bridge = ScenesBridge::Main();
    EXPECT_EQ(&bridge, &ScenesBridge::Main());
    // No fixture resets the bridge, so an outcome from earlier in the process could still be in
    // it.
    bridge.Clear();
    EXPECT_FALSE(bridge.JustWon());
    bridge.StoreOutcome(false);
    // A lost match is stored as well. A null gameToMain means no match was played, while JustWon()
    // is false in both cases.
    ASSERT_NE(bridge.gameToMain, nullptr);
    EXPECT_FALSE(bridge.JustWon());
    bridge.StoreOutcome(true);
    EXPECT_TRUE(bridge.JustWon());
    bridge.Clear();
    EXPECT_EQ(bridge.gameToMain, nullptr);
}

}  // namespace
}  // namespace twinsight
