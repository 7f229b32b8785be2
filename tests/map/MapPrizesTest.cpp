// The prizes the map offers, against the studio's generated configuration
// (a star chest of 20 stars for 70 coins; the daily task of weekday slot 0
// is "win 3 games" for 150 coins and a hint, of slot 1 "use 3 hints" for
// 120 coins and a freeze): the daily tasks read as the play that counts for
// them; a tap on a prize within the map check's delay opens one popup, not
// two; a claim pays only what the stored profile still owes, and the day a
// daily-task popup opened for.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "content/DailyEvents.h"
#include "core/EventsManager.h"
#include "core/Localization.h"
#include "daily/DailyEventButton.h"
#include "daily/PopupDailyEvent.h"
#include "map/MainScene.h"
#include "map/StarChestPanel.h"
#include "platform/engine/Button.h"
#include "platform/engine/Text.h"
#include "ui/ScreenText.h"

using namespace twinsight;
using twinsight::testing::MapFixture;
using Type = PopupsManager::Type;

namespace {

class MapPrizesTest : public MapFixture {
  protected:
    // Moves the server's clock to noon of the first day at or after now
    // whose weekday slot is `slot`.
    void ServerDayOfSlot(int slot) {
        App& app = App::Instance();
        std::int64_t day = CONFIG::DailyEvents::GetTotalDayOrder(app.serverTime());
        while (((day % 7) + 7) % 7 != slot) ++day;
        app.SetServerTime(day * 86400 + 43200);
    }
    // A profile owed nothing but what a test gives it: the tutorial behind
    // it, game `next` to play, the daily bonus taken today.
    void Quiet(int next) {
        prefs().SetInt("first_tutorial", 1);
        User& u = user();
        for (int g = 0; g < next; ++g)
            u.default_progress.games.emplace_back(g, 1767225600, 900, 3.0, "");
        u.need_update_name = false;
        u.last_time_dayli_bunus = App::Instance().serverTime();
    }
    // Stores `value` at `member` of the profile and takes it into the
    // loaded copy with `take`.
    void Store(const std::string& member, const nlohmann::json& value) {
        ASSERT_TRUE(
            cloud->Write(cloud->Users().Child("users/" + cloud->UserId() + "/" + member), value)
                .Succeeded());
    }
    int PopupsOf(Type type) const {
        View* layer = PopupsManager::Layer();
        int n = 0;
        for (size_t i = 0; layer && i < layer->ChildCount(); ++i)
            n += layer->Child(i)->Name() == PopupsManager::Name(type);
        return n;
    }
    MainScene* Scene() { return Scenes::Main().Root()->GetComponentInChildren<MainScene>(); }
    // Opens a chest prize popup's chest and claims it.
    void OpenAndClaim(View* popup) {
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(Press("OpenButton", popup));
        Seconds(1.2);
        ASSERT_TRUE(Press("OpenButton", popup));
        Seconds(0.4);
    }
    bool StoredBecomes(const std::string& member, const nlohmann::json& value) {
        return FramesUntil([&] { return Stored(member) == value; });
    }
};

}  // namespace

// Each day's popup names the task whose play it counts: its title is the
// title of the day's type, and one entry of that type moves its progress.
TEST_F(MapPrizesTest, EveryStudioDailyTaskReadsAsThePlayItCounts) {
    Start();
    ShowMap();
    for (int slot = 0; slot < 7; ++slot) {
        SCOPED_TRACE(slot);
        ServerDayOfSlot(slot);
        const CONFIG::DailyEventsDay* day = App::Instance().config->daily_events.GetWeekDay();
        ASSERT_NE(day, nullptr);
        ASSERT_GT(day->value, 1);
        user().daily_events = {USER::DailyEvent(day->type, 1, 0)};
        View* view = PopupsManager::ShowPopup(Type::PopupDailyEvent);
        ASSERT_NE(view, nullptr);
        Frames(2);
        auto* popup = view->GetComponent<PopupDailyEvent>();
        const std::string task = Utils::EnumToString(day->type);
        EXPECT_EQ(
            popup->title->GetText(),
            Localization::Format(ScreenText::Localized("popup_daily_event:" + task + "_title"),
                                 {std::to_string(day->value)}))
            << "day id " << day->id << " counts " << task;
        EXPECT_EQ(popup->progressLabel->GetText(), "1/" + std::to_string(day->value));
        PopupsManager::RemovePopup(view);
        Frames(2);
    }
}

// The full chest tapped on the map just before the map's own check opens
// its popup: one popup, one payment (70 coins, 3 of 23 stars left). A
// popup opened on a stale copy of the chest (the stored chest no longer
// full) pays nothing.
TEST_F(MapPrizesTest, AChestTappedWithinTheChecksDelayOpensOnePopupAndPaysOnce) {
    Start();
    Quiet(3);
    Store("star_chest", 23);
    user().star_chest = 23;
    ShowMap();
    auto* panel = Scenes::Main().Root()->GetComponentInChildren<StarChestPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->buttonPrize->Click());
    Frames(1);
    ASSERT_EQ(PopupsOf(Type::PopupStarChestPrize), 1);
    ASSERT_TRUE(FramesUntil([&] { return Scene()->ChecksRun() >= 1; }));
    Frames(2);
    EXPECT_EQ(PopupsOf(Type::PopupStarChestPrize), 1) << "the check opened a second one";

    OpenAndClaim(Popup(Type::PopupStarChestPrize));
    EXPECT_TRUE(StoredBecomes("coins", 170));
    EXPECT_TRUE(StoredBecomes("star_chest", 3));
    EXPECT_EQ(Stored("star_chest_opened"), 1);
    ASSERT_TRUE(FramesUntil([&] { return user().star_chest == 3 && user().coins == 170; }));
    Seconds(2.5);

    // A copy that still believes the chest full: the map offers it, the
    // claim finds the stored chest short and pays nothing.
    user().star_chest = 23;
    App::Instance().eventsManager->TriggerEvent(EventsManager::CHECK_FOR_POPUPS);
    ASSERT_TRUE(FramesUntil([&] { return Popup(Type::PopupStarChestPrize) != nullptr; }));
    Frames(2);
    OpenAndClaim(Popup(Type::PopupStarChestPrize));
    ASSERT_TRUE(FramesUntil([&] { return LinesWith("prize star_chest: no longer owed") == 1; }));
    Seconds(0.5);
    EXPECT_EQ(Stored("coins"), 170);
    EXPECT_EQ(Stored("star_chest"), 3);
    EXPECT_EQ(Stored("star_chest_opened"), 1);
    EXPECT_EQ(user().coins, 170);
    EXPECT_EQ(user().star_chest, 3) << "the copy takes the stored chest";
}

// The daily task's map button tapped just before the check offers the
// finished task: one popup, the prize paid once and the day collected.
TEST_F(MapPrizesTest, ADailyTaskTappedWithinTheChecksDelayOpensOnePopupAndPaysOnce) {
    Start();
    ServerDayOfSlot(0);
    Quiet(12);
    const std::int64_t day = CONFIG::DailyEvents::GetTotalDayOrder();
    user().daily_events.assign(3, USER::DailyEvent(CONFIG::DailyEventsType::win_x_games, 1,
                                                   static_cast<std::int32_t>(day)));
    const nlohmann::json boosters = Stored("boosters");
    ShowMap();
    auto* button = Scenes::Main().Root()->GetComponentInChildren<DailyEventButton>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->button->Click());
    Frames(1);
    ASSERT_EQ(PopupsOf(Type::PopupDailyEvent), 1);
    ASSERT_TRUE(FramesUntil([&] { return Scene()->ChecksRun() >= 1; }));
    Frames(2);
    EXPECT_EQ(PopupsOf(Type::PopupDailyEvent), 1) << "the check opened a second one";

    ASSERT_TRUE(Press("Claim", Popup(Type::PopupDailyEvent)));
    EXPECT_TRUE(StoredBecomes("coins", 250));
    EXPECT_TRUE(StoredBecomes("daily_events_collected_prizes/day_" + std::to_string(day), true));
    EXPECT_EQ(Stored("boosters/hint"), boosters.value("hint", 0) + 1);
    Seconds(1.5);
    EXPECT_EQ(Popup(Type::PopupDailyEvent), nullptr) << "collected: not offered again";
    EXPECT_EQ(Stored("coins"), 250);
}

// A daily-task claim pressed just after midnight claims the day the popup
// opened for (its 150 coins and hint), marks that day collected and leaves
// the new day's task (120 coins and a freeze) to be earned.
TEST_F(MapPrizesTest, ADailyTaskClaimAfterMidnightClaimsTheDayItOpenedFor) {
    Start();
    ServerDayOfSlot(0);
    Quiet(12);
    App& app = App::Instance();
    const std::int64_t day = CONFIG::DailyEvents::GetTotalDayOrder();
    user().daily_events.assign(3, USER::DailyEvent(CONFIG::DailyEventsType::win_x_games, 1,
                                                   static_cast<std::int32_t>(day)));
    const nlohmann::json boosters = Stored("boosters");
    ShowMap();
    View* popup = PopupsManager::ShowPopup(Type::PopupDailyEvent);
    ASSERT_NE(popup, nullptr);
    Frames(2);
    app.SetServerTime((day + 1) * 86400 + 5);
    ASSERT_TRUE(Press("Claim", popup));
    EXPECT_TRUE(StoredBecomes("coins", 250));
    EXPECT_TRUE(StoredBecomes("daily_events_collected_prizes",
                              nlohmann::json{{"day_" + std::to_string(day), true}}));
    EXPECT_EQ(Stored("boosters/hint"), boosters.value("hint", 0) + 1);
    EXPECT_EQ(Stored("boosters/frozen"), boosters.value("frozen", 0));
    EXPECT_FALSE(user().IsDailyEventCollectedForToday()) << "the new day is still to be earned";
}
