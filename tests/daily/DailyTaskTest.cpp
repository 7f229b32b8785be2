/*
 * Drives the daily task's popup and its button on the main scene with the server clock set inside
 * a known day, so that the task, its goal and its prizes are known. No match is played: wins go
 * straight into the user's record through SaveDailyEvent, and the popup and the button show their
 * progress from there. The clock is set before a win is saved or the popup opened, because the
 * timer and the stored day key follow the server day.
 */
#include "ScreenFixture.h"
#include "daily/DailyEventButton.h"
#include "daily/PopupDailyEvent.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Templates.h"
#include "profile/DefaultProgress.h"
#include "profile/GameProgress.h"
#include "ui/ProgressRing.h"

namespace twinsight::testing {
namespace {

using Type = PopupsManager::Type;
using CONFIG::DailyEventsType;

// A server day whose number is a multiple of 7: the configured day 0, "win
// 3 games" for 100 coins, 2 hints and an hour of unlimited lives.
constexpr std::int64_t kWinDay = 20454 * 86400LL;  // 20454 = 7 * 2922

class DailyTaskTest : public ScreenFixture {
  protected:
    // A failed EXPECT does not end the test, so null is passed on and the caller asserts on it
    // before reading a label.
    PopupDailyEvent* OpenTask() {
        View* view = PopupsManager::ShowPopup(Type::PopupDailyEvent);
        EXPECT_NE(view, nullptr);
        FrameLoop::Main().TickFrames(2);
        return view ? view->GetComponent<PopupDailyEvent>() : nullptr;
    }
    void Win() { App::Instance().user->SaveDailyEvent(DailyEventsType::win_x_games, 1); }
};

TEST_F(DailyTaskTest, ClaimedOnceTheWinsFillItAndGoneForTheDay) {
    App& app = App::Instance();
    app.SetServerTime(kWinDay + 3600);
    Win();
    Win();
    App::Instance().user->SaveDailyEvent(DailyEventsType::use_x_hints, 4);  // another task
    PopupDailyEvent* task = OpenTask();
    ASSERT_NE(task, nullptr);
    // The four hints saved above belong to another type and add nothing here: two wins of three.
    EXPECT_EQ(task->progressLabel->GetText(), "2/3");
    EXPECT_NEAR(task->progress->Value(), 2.0f / 3.0f, 1e-6);
    EXPECT_FALSE(Pressable("Claim")) << "not reached: no claim";
    EXPECT_TRUE(task->timerContayner->ActiveInHierarchy());
    // An hour into the day leaves 86400 - 3600 = 82800 seconds, which is 23 hours.
    EXPECT_EQ(task->timerLabel->GetText(), "23:00:00");
    EXPECT_EQ(task->prizesContayner->ChildCount(), 3u) << "one entry per prize";
    Shoot("PopupDailyEvent-progress");
    Press("PopupDailyEvent/Panel/Close");
    FrameLoop::Main().TickFrames(2);

    Win();
    Win();  // 4 of 3: capped
    // Read before the claim, since the prizes are checked as additions to what the profile already
    // held.
    const int coins = app.user->coins;
    const nlohmann::json boosters = Stored("boosters");
    task = OpenTask();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->progressLabel->GetText(), "3/3");
    EXPECT_FALSE(task->timerContayner->ActiveInHierarchy());
    Shoot("PopupDailyEvent-claim");
    Press("PopupDailyEvent/Panel/Claim");
    ASSERT_TRUE(RunFrames([] { return !PopupsManager::PopupShowed(Type::PopupDailyEvent); }, 5));

    EXPECT_TRUE(StoredBecomes("coins", coins + 100));
    EXPECT_TRUE(StoredBecomes("immortality_time", app.serverTime() + 3600))
        << Stored("immortality_time");
    // Starting from a copy of all the boosters makes the comparison fail if the claim changes one
    // other than the hints.
    nlohmann::json expected = boosters;
    expected["hint"] = boosters.value("hint", 0) + 2;
    EXPECT_TRUE(StoredBecomes("boosters", expected));
    // The claim clears the other task's hint entry along with the wins.
    EXPECT_TRUE(StoredBecomes("daily_events", nullptr));
    EXPECT_TRUE(StoredBecomes("daily_events_collected_prizes", {{"day_20454", true}}));
    EXPECT_TRUE(app.user->IsDailyEventCollectedForToday());
    EXPECT_TRUE(app.user->daily_events.empty());
}

TEST_F(DailyTaskTest, TheDayTimerEndsWithTheServerDay) {
    // The last second of the day: 86400 - 86399 leaves 1.
    App::Instance().SetServerTime(kWinDay + 86399);
    PopupDailyEvent* task = OpenTask();
    ASSERT_NE(task, nullptr);
    FrameLoop::Main().TickFrames(1);
    EXPECT_EQ(task->timerLabel->GetText(), "00:00:01");
}

TEST_F(DailyTaskTest, TheMapButtonShowsFromGameElevenWithItsRing) {
    App& app = App::Instance();
    app.SetServerTime(kWinDay + 3600);
    Win();
    struct Case {
        int passed;  // games passed: the progress index is one more
        bool shown;
    } cases[] = {{10, false}, {11, true}};
    for (const auto& c : cases) {
        // Starts from empty progress in each case, so that exactly the ids 0 to passed - 1 count
        // as passed.
        app.user->default_progress = {};
        for (int id = 0; id < c.passed; ++id)
            app.user->default_progress.games.push_back(GameProgress(id, 0, 1000, 3, ""));
        auto view = Templates::Main().Instantiate("Prefabs/daily/DailyEventButton", nullptr, false);
        ASSERT_NE(view, nullptr);
        View* button = Scenes::Main().Root()->AddChild(std::move(view));
        button->Wake();
        FrameLoop::Main().TickFrames(2);
        EXPECT_EQ(button->ActiveSelf(), c.shown) << c.passed;
        auto* ring = button->FindDeep("Ring")->GetComponent<ProgressRing>();
        if (c.shown) {
            // One win of the three needed.
            EXPECT_NEAR(ring->Filled(), 1.0f / 3.0f, 1e-5);
            Shoot("DailyEventButton");
        }
        View::Destroy(button);
        FrameLoop::Main().TickFrames(1);
    }
}

}  // namespace
}  // namespace twinsight::testing
