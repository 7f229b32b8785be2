/*
 * Drives the daily prize wheel from the shop panel to the stored reward, once after a video and
 * once on an account without adverts. One helper opens the wheel and hands it to a second, which
 * spins, compares the resting angle with the drawn prize, claims it and waits for the profile to
 * change. The video case then reopens the shop to see the panel counting down. A plain test at the
 * end checks the target calculation from fixed starting segments, without the fixture.
 */
#include <map>

#include "ScreenFixture.h"
#include "daily/PopupSpin.h"
#include "daily/PopupSpinPrize.h"
#include "shop/HouseAdvert.h"
#include "shop/PopupShopSpin.h"

namespace twinsight::testing {
namespace {

using Type = PopupsManager::Type;

// SpinAndClaim needs a wheel that has not been spun yet, as SpinFromShop returns it. It presses
// the same button twice, first to spin and then to claim, and leaves the popup closed.
class SpinTest : public ScreenFixture {
  protected:
    // Opens the shop, presses the wheel panel and, when a video plays,
    // watches it to the end; returns the wheel that opens.
    PopupSpin* SpinFromShop(bool expectVideo) {
        // ASSERT macros need a void function, so this helper records failures with EXPECT and
        // carries on. Callers must check the result for null.
        PopupsManager::ShowPopup(Type::PopupShop, {{"type", "None"}, {"price", 0}});
        FrameLoop::Main().TickFrames(2);
        Press("Spin/Button");
        if (expectVideo) {
            EXPECT_TRUE(RunFrames([] { return Pressable("HouseAdvert/Card/Close"); }, 10))
                << "the house advert counts down, then offers its close button";
            Shoot("HouseAdvert");
            Press("HouseAdvert/Card/Close");
        }
        EXPECT_TRUE(RunFrames([] { return Open(Type::PopupSpin); }, 10));
        EXPECT_TRUE(RunFrames([] { return !PopupsManager::PopupShowed(Type::PopupShop); }, 2))
            << "the shop closed";
        FrameLoop::Main().TickFrames(2);
        View* view = Popup(Type::PopupSpin);
        return view ? view->GetComponent<PopupSpin>() : nullptr;
    }
    // Spins, waits for the prize and checks where the pointer stopped.
    void SpinAndClaim(PopupSpin& wheel) {
        Shoot("PopupSpin");
        Press("PopupSpin/Panel/Spin");
        EXPECT_FALSE(Pressable("PopupSpin/Panel/Close")) << "no way out while spinning";
        // About 1800 + 45 * count + 360 degrees: under 900 frames.
        ASSERT_TRUE(RunFrames([&] { return !wheel.startRotate; }, 30));
        const int rest = PopupSpin::SegmentAt(wheel.middle->Rect().localRotation);
        EXPECT_EQ(rest, wheel.current) << "the pointer rests on the drawn prize's segment";
        EXPECT_EQ(wheel.items[static_cast<size_t>(rest)].type, wheel.prize.type);
        EXPECT_EQ(wheel.items[static_cast<size_t>(rest)].value, wheel.prize.value);
        const float turned = -wheel.middle->Rect().localRotation;
        // Distance from the segment's centre, where segments are 45 degrees apart. Turned 1990
        // with rest 4 gives 1990 - 180 + 720 = 2530, which leaves 10 and passes. Adding 720 keeps
        // small negative differences positive, since fmod keeps the sign; 344 and above means up
        // to 16 degrees short of the centre.
        const float offset = std::fmod(turned - 45.0f * static_cast<float>(rest) + 720.0f, 360.0f);
        EXPECT_TRUE(offset <= 16.0f || offset >= 344.0f) << "inside the segment: " << offset;
        // Every amount reads upright wherever the wheel stopped.
        for (const PopupSpinPrize* segment : wheel.prizes) {
            ASSERT_NE(segment->badge, nullptr);
            const float onScreen = wheel.middle->Rect().localRotation +
                                   segment->GetView()->Rect().localRotation +
                                   segment->badge->Rect().localRotation;
            // remainder gives the signed distance to the nearest full turn, so 359.995 counts as
            // -0.005 and passes.
            EXPECT_NEAR(std::remainder(onScreen, 360.0f), 0.0f, 0.01f)
                << segment->GetView()->Name();
        }
        Shoot("PopupSpin-stopped");
        ASSERT_TRUE(RunFrames([&] { return wheel.PrizeShown(); }, 5));
        Shoot("PopupSpin-prize");
        // The words match the amount: one booster is "a booster".
        const std::map<std::pair<SpinItem::Type, int>, std::pair<std::string, std::string>> words =
            {
                {{SpinItem::Type::radar, 1}, {"You won a radar booster!", "x1"}},
                {{SpinItem::Type::hint, 1}, {"You won a hint booster!", "x1"}},
                {{SpinItem::Type::hint, 3}, {"You won hint boosters!", "x3"}},
                {{SpinItem::Type::frozen, 1}, {"You won a freeze booster!", "x1"}},
                {{SpinItem::Type::live, 1}, {"You won unlimited lives!", "1h"}},
            };
        const auto said = words.find({wheel.prize.type, wheel.prize.value});
        // A prize without a row in the table stops here, before the iterator is read.
        ASSERT_NE(said, words.end());
        EXPECT_EQ(wheel.prizeMessage->GetText(), said->second.first);
        EXPECT_EQ(wheel.prizeValue->GetText(), said->second.second);

        App& app = App::Instance();
        // Read before the claiming press, so it is the balance without the prize. The prize is
        // copied too, so nothing below reads the closing popup.
        const nlohmann::json boosters = Stored("boosters");
        const SpinItem prize = wheel.prize;
        Press("PopupSpin/Panel/Spin");
        ASSERT_TRUE(RunFrames([] { return !PopupsManager::PopupShowed(Type::PopupSpin); }, 5));
        if (prize.type == SpinItem::Type::live) {
            // Granted when the cloud has stored the claim, like the boosters.
            EXPECT_TRUE(RunFrames(
                [&] { return app.user->immortality_time >= app.serverTime() + 3600 - 2; }, 5))
                << "unlimited lives until " << app.user->immortality_time;
        } else {
            const std::string name = Utils::EnumToString(prize.booster);
            // The whole object is compared, so the other boosters must stay unchanged: 1 stored
            // hint plus a prize of 3 must give 4 and alter nothing else.
            nlohmann::json expected = boosters;
            expected[name] = boosters.value(name, 0) + prize.value;
            EXPECT_TRUE(StoredBecomes("boosters", expected));
        }
        EXPECT_TRUE(StoredBecomes("lastTimeDailySpin", app.serverTime()));
    }
};

TEST_F(SpinTest, AVideoSpinLandsOnThePaidSegment) {
    PopupSpin* wheel = SpinFromShop(true);
    ASSERT_NE(wheel, nullptr);
    EXPECT_TRUE(StoredBecomes("rewardedAds", 1)) << "the watched video is counted";
    // A failed ASSERT in the helper leaves only the helper; the steps below still run.
    SpinAndClaim(*wheel);
    // The spin is used: the panel counts down and does nothing.
    PopupsManager::ShowPopup(Type::PopupShop, {{"type", "None"}, {"price", 0}});
    FrameLoop::Main().TickFrames(3);
    auto* panel = Popup(Type::PopupShop)->FindDeep("Spin")->GetComponent<PopupShopSpin>();
    EXPECT_TRUE(panel->activeTimer);
    const std::string countdown = panel->spinButtonLabel->GetText();
    // 12 hours is the 43200 seconds seeded as spinFreeRotation; the prefix test allows for up to a
    // minute already gone.
    EXPECT_TRUE(countdown == "12:00:00" || countdown.rfind("11:59:", 0) == 0) << countdown;
    Shoot("PopupShop-spin-timer");
    Press("Spin/Button");
    // 18 frames, time for a wrongly opened wheel to show up.
    RunFor(0.3);
    EXPECT_FALSE(PopupsManager::PopupShowed(Type::PopupSpin));
}

TEST_F(SpinTest, AFreeSpinWithoutAdvertsLandsOnThePaidSegment) {
    App::Instance().user->SetAdsRemoved();
    PopupSpin* wheel = SpinFromShop(false);
    ASSERT_NE(wheel, nullptr);
    SpinAndClaim(*wheel);
}

TEST(SpinTarget, EveryPrizeGoesToItsFirstSegment) {
    // From segment 0: 3 hints take a whole extra turn; 1 radar goes to the
    // first radar segment (4), never 7.
    using T = SpinItem::Type;
    // Eight steps from segment 0 come back to 0, and one step from 7 wraps to 0.
    struct Case {
        T type;
        int value, from, count, current;
    } cases[] = {{T::hint, 3, 0, 8, 0},  {T::hint, 1, 0, 1, 1}, {T::frozen, 1, 0, 2, 2},
                 {T::radar, 1, 0, 4, 4}, {T::live, 1, 0, 6, 6}, {T::radar, 1, 5, 2, 4},
                 {T::hint, 1, 2, 1, 1},  {T::hint, 3, 7, 1, 0}};
    for (const auto& c : cases) {
        const auto target =
            PopupSpin::FindTarget(PopupSpin::Items(), c.from, SpinItem(c.type, c.value, {}));
        EXPECT_EQ(target.count, c.count) << SpinItem::Name(c.type) << c.value << " from " << c.from;
        EXPECT_EQ(target.current, c.current) << SpinItem::Name(c.type) << c.value;
    }
}

}  // namespace
}  // namespace twinsight::testing
