// The game killed (SIGKILL) in the middle of a prize's claim: a second
// process of this test binary shows the map against this test's cloud,
// claims a prize (the full star chest, the island chest, the Facebook
// prize, the finished daily task) and dies the moment the cloud has
// answered that the coins are stored. The stored profile then holds the
// coins and what they cost (the chest's stars, the prize or the day noted
// collected) together, and the next start, in this process on the same
// profile, offers the prize no more and pays nothing again.
#include <signal.h>
#include <sys/wait.h>

#include "MapFixture.h"
#include "content/DailyEvents.h"
#include "core/EventsManager.h"
#include "core/Subscription.h"
#include "platform/Clock.h"
#include "support/SecondProcess.h"

namespace twinsight::testing {
namespace {

using Type = PopupsManager::Type;

// Which prize the claimer claims (TS_CLAIMER_PRIZE).
constexpr const char* kStarChest = "star";
constexpr const char* kIslandChest = "island";
constexpr const char* kFacebookPrize = "facebook";
constexpr const char* kDailyTask = "daily";

class MapPrizeKillTest : public MapFixture {
  protected:
    // Runs the claimer and returns how it ended (waitpid status).
    int RunClaimer(const std::string& prize) {
        return SecondProcess::Run(
            "MapPrizeKillClaimer.*",
            {"TS_CLAIMER_CLOUD=" + cloud->BaseUrl(), "TS_CLAIMER_EMAIL=" + cloud->Email(),
             "TS_CLAIMER_PASSWORD=" + cloud->Password(),
             "TS_CLAIMER_ROOT=" + (root / "claimer").string(), "TS_CLAIMER_PRIZE=" + prize},
            120);
    }
    void Store(const std::string& member, const nlohmann::json& value) {
        ASSERT_TRUE(
            cloud->Write(cloud->Users().Child("users/" + cloud->UserId() + "/" + member), value)
                .Succeeded());
    }
};

TEST_F(MapPrizeKillTest, APrizeClaimKilledAfterItsCoinsWereStoredIsPaidOnce) {
    Start();
    App& app = App::Instance();
    const std::int64_t day = CONFIG::DailyEvents::GetTotalDayOrder();
    const CONFIG::DailyEventsDay* task = app.config->daily_events.GetWeekDay();
    ASSERT_NE(task, nullptr);
    int taskCoins = 0;
    for (const auto& prize : task->prizes)
        if (prize.type == CONFIG::DailyEventsPrizeType::coins && taskCoins == 0)
            taskCoins = prize.value;
    ASSERT_GT(taskCoins, 0);
    const std::string today = "day_" + std::to_string(day);
    struct Case {
        std::string prize;
        int coins;               // after the claim, from 100
        std::string taken;       // the member that shows the prize taken
        nlohmann::json takenAs;  // its stored value once taken
    };
    const Case cases[] = {
        {kStarChest, 170, "star_chest", 3},
        {kIslandChest, 140, "island_chest_prize/0-4", true},
        {kFacebookPrize, 400, "facebookLoginPrizeCollected", true},
        {kDailyTask, 100 + taskCoins, "daily_events_collected_prizes/" + today, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prize);
        // 100 coins and the prize of the case to collect (a star chest of
        // 23 stars, or 3); the daily bonus taken today. The claimer is a
        // new player, whose map offers nothing by itself.
        Store("coins", 100);
        Store("star_chest", c.prize == kStarChest ? 23 : 3);
        Store("star_chest_opened", 0);
        Store("island_chest_prize", {{"0-4", c.prize != kIslandChest}});
        Store("facebookLoginPrizeCollected", c.prize != kFacebookPrize);
        Store("daily_events_collected_prizes", nullptr);
        Store(
            "daily_events/" + today,
            {{"a",
              {{"day", day}, {"type", Utils::EnumToString(task->type)}, {"value", task->value}}}});
        Store("lastTimeDailyBonus", app.serverTime());
        prefs().SetInt("first_tutorial", 1);

        const int status = RunClaimer(c.prize);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the claimer was to be killed; status " << status;
        EXPECT_EQ(Stored("coins"), c.coins);
        EXPECT_EQ(Stored(c.taken), c.takenAs) << "the coins were stored without what they cost";

        // The next start: nothing is owed, nothing is paid again.
        App::ResetForTests();
        Utils::SetInternetChecker([] { return true; });
        LoadProfileAndCatalogues();
        User& u = user();
        EXPECT_LT(u.star_chest, 20);
        EXPECT_EQ(u.island_chest_prize.GetPrizeToCollect(), "");
        EXPECT_TRUE(u.facebook_login_prize_collected);
        EXPECT_EQ(u.IsDailyEventCollectedForToday(), c.prize == kDailyTask);
        EXPECT_EQ(u.coins, c.coins);
    }
}

// The claimer's side, run only as the second process of the test above.
class MapPrizeKillClaimer : public MapFixture {
  protected:
    void SetUp() override {
        if (!std::getenv("TS_CLAIMER_CLOUD")) GTEST_SKIP() << "run by MapPrizeKillTest";
    }
};

TEST_F(MapPrizeKillClaimer, ClaimsAPrizeAndIsKilledWhenItsCoinsAreStored) {
    const std::string url = std::getenv("TS_CLAIMER_CLOUD");
    const std::string prize = std::getenv("TS_CLAIMER_PRIZE");
    AppPaths::SetRoot(std::getenv("TS_CLAIMER_ROOT"));
    const auto signIn = SecondProcess::SignInToCloud(url, std::getenv("TS_CLAIMER_EMAIL"),
                                                     std::getenv("TS_CLAIMER_PASSWORD"));
    ASSERT_TRUE(FramesUntil([&] { return signIn->done; }));
    const std::string uid = signIn->uid;
    ASSERT_FALSE(uid.empty());
    App::ResetForTests();
    Utils::SetInternetChecker([] { return true; });
    Screen::Main().Resize(1334, 750);
    App& app = App::Instance();
    // The loading flow takes the server's clock; the parent reckons the
    // day on it too.
    app.SetServerTime(static_cast<std::int64_t>(Clock::Current().UnixSeconds()));
    int loaded = 0;
    auto count = [&](bool ok) { loaded += ok ? 1 : 100; };
    app.user->fech(uid, count);
    app.config->fech(count);
    app.gameManager->fech(count);
    app.islandManager->fech(count);
    ASSERT_TRUE(FramesUntil([&] { return loaded >= 4; }));
    ASSERT_EQ(loaded, 4);
    // The cloud has answered that the coins are stored: the claimer dies
    // in the same turn of the UI thread, before anything else is sent.
    const Subscription killer(*app.eventsManager, EventsManager::ON_UPDATE_COINS,
                              [](const Payload*) { raise(SIGKILL); });
    ShowMap();
    if (prize == kStarChest || prize == kIslandChest) {
        View* popup = PopupsManager::ShowPopup(prize == kStarChest ? Type::PopupStarChestPrize
                                                                   : Type::PopupIslandChestPrize);
        ASSERT_NE(popup, nullptr);
        Frames(2);
        ASSERT_TRUE(Press("OpenButton", popup));
        Seconds(1.2);
        ASSERT_TRUE(Press("OpenButton", popup));
    } else if (prize == kFacebookPrize) {
        View* popup = PopupsManager::ShowPopup(Type::PopupFacebookPrize);
        ASSERT_NE(popup, nullptr);
        Frames(2);
        ASSERT_TRUE(Press("Thanks", popup));
    } else {
        View* popup = PopupsManager::ShowPopup(Type::PopupDailyEvent);
        ASSERT_NE(popup, nullptr);
        Frames(2);
        ASSERT_TRUE(Press("Claim", popup));
    }
    Seconds(5.0);
    FAIL() << "still alive after the claim";
}

}  // namespace
}  // namespace twinsight::testing
