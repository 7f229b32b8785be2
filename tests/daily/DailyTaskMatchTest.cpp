// The daily task filled by real matches: three won games on a day whose
// task is "win 3 games", then the map's popup check offers the claim.
#include "daily/PopupDailyEvent.h"
#include "map/MainScene.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/View.h"
#include "play/MatchHarness.h"
#include "play/PlayerSimulation.h"

namespace twinsight::testing {
namespace {

using Type = PopupsManager::Type;

class DailyTaskMatchTest : public MatchHarness {
  protected:
    // Presses a named view through the real input, as a player would.
    bool Press(const std::string& name) {
        for (int i = 0; i < 300 && !ScriptRunner::FindPressable(name); ++i) Frame();
        return PressNow(name);
    }
    bool BackOnTheMap() {
        for (int i = 0; i < 30 * 60 && Scenes::Main().CurrentName() != "Main"; ++i) Frame();
        return Scenes::Main().CurrentName() == "Main";
    }
};

TEST_F(DailyTaskMatchTest, ClaimedAfterTheWonMatchesThatFillIt) {
    App& app = App::Instance();
    // A server day whose slot (day number mod 7) is the studio's "win 3
    // games" for 150 coins and a hint, an hour into it.
    const std::int64_t day = (app.serverTime() / 86400 / 7 + 1) * 7;
    app.SetServerTime(day * 86400 + 3600);
    ASSERT_NE(app.config->daily_events.GetWeekDay(), nullptr);
    ASSERT_EQ(app.config->daily_events.GetWeekDay()->type, CONFIG::DailyEventsType::win_x_games);
    PassGamesBefore(12);

    for (int match = 1; match <= 3; ++match) {
        SCOPED_TRACE("match " + std::to_string(match));
        ASSERT_TRUE(StartMatch());
        PlayerSimulation player(PlayerSimulation::Policy::fast, static_cast<std::uint32_t>(match));
        ASSERT_EQ(Play(player, 1800), PlayerSimulation::Outcome::won);
        ASSERT_TRUE(Press("PopupWinGame/Panel/Continue"));
        ASSERT_TRUE(BackOnTheMap());
    }
    std::int64_t wins = 0;
    for (const auto& entry : app.user->daily_events)
        if (entry.type == CONFIG::DailyEventsType::win_x_games) wins += entry.value;
    EXPECT_EQ(wins, 3);

    // The map's check offers the claim (it runs a second after the map
    // shows and after each popup it opened); the player closes whatever the
    // check offers before it (a rating request, a chest).
    for (int i = 0; i < 30 * 20 && !PopupsManager::PopupShowed(Type::PopupDailyEvent); ++i) {
        if (View* layer = PopupsManager::Layer()) {
            for (size_t c = 0; c < layer->ChildCount(); ++c)
                PopupsManager::RemovePopup(layer->Child(c));
        }
        Frame();
        if (!PopupsManager::AnyPopupShowed()) {
            MainScene map;
            map.CheckForPopupsNow();
        }
        Frame();
    }
    ASSERT_TRUE(PopupsManager::PopupShowed(Type::PopupDailyEvent));
    const int coins = app.user->coins;
    ASSERT_TRUE(Press("PopupDailyEvent/Panel/Claim"));
    // The coins are added, and the day marked collected, once the cloud
    // has answered.
    for (int i = 0;
         i < 1000 && !(app.user->coins == coins + 150 && app.user->IsDailyEventCollectedForToday());
         ++i) {
        Frame();
        CloudFixture::RunFor(0.01);
    }
    EXPECT_EQ(app.user->coins, coins + 150);
    EXPECT_TRUE(app.user->IsDailyEventCollectedForToday());
    EXPECT_TRUE(app.user->daily_events.empty());
}

// The minutes of a won match count with their fraction: a match of 70-odd
// seconds adds a little more than one minute, not one (or none for a match
// under a minute).
TEST_F(DailyTaskMatchTest, MinutesPlayedCountTheirFraction) {
    App& app = App::Instance();
    // A day whose slot is the studio's "play 15 minutes".
    const std::int64_t day = (app.serverTime() / 86400 / 7 + 1) * 7 + 2;
    app.SetServerTime(day * 86400 + 3600);
    ASSERT_NE(app.config->daily_events.GetWeekDay(), nullptr);
    ASSERT_EQ(app.config->daily_events.GetWeekDay()->type, CONFIG::DailyEventsType::play_x_minutes);
    PassGamesBefore(12);
    ASSERT_TRUE(StartMatch());
    PlayerSimulation player(PlayerSimulation::Policy::fast, 4);
    ASSERT_EQ(Play(player, 1800), PlayerSimulation::Outcome::won);
    double minutes = -1;
    for (const auto& entry : app.user->daily_events)
        if (entry.type == CONFIG::DailyEventsType::play_x_minutes) minutes = entry.value;
    ASSERT_GT(minutes, 0.0) << "the won match counted its minutes";
    EXPECT_NE(minutes, std::trunc(minutes)) << "a whole number of minutes: " << minutes;
    // Whole seconds of server time, as a share of a minute.
    EXPECT_NEAR(minutes * 60, std::round(minutes * 60), 1e-6) << minutes;

    // The cloud holds the same fraction; the next start reads it back.
    const std::string path =
        "users/" + cloud->UserId() + "/daily_events/day_" + std::to_string(day);
    // Each entry is its own write; they arrive in their own time.
    double storedMinutes = -1;
    for (int i = 0; i < 600 && storedMinutes < 0; ++i) {
        const auto stored = cloud->Read(cloud->Users().Child(path));
        if (stored && stored->is_object())
            for (const auto& [key, entry] : stored->items())
                if (entry.is_object() && entry.value("type", "") == "play_x_minutes")
                    storedMinutes = USER::DailyEvent(entry).value;
        Frame();
        CloudFixture::RunFor(0.01);
    }
    EXPECT_NEAR(storedMinutes, minutes, 1e-4) << path;
}

}  // namespace
}  // namespace twinsight::testing
