// The prizes the map offers, against the studio's generated configuration:
// the daily tasks read as the play that counts for them.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "content/DailyEvents.h"
#include "core/Localization.h"
#include "daily/PopupDailyEvent.h"
#include "daily/ScreenText.h"
#include "platform/engine/Text.h"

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
