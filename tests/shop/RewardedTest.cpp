/*
 * Plays the two popups that hand out rewards, the booster offer paid for by watching a house
 * advert and the Facebook prize, by pressing their buttons as a player would. In the offer tests
 * OpenOffer puts the popup up, Yes brings the spinner and then the advert, and closing the advert
 * decides whether the prize popup follows. These steps spread over several frames, so the tests
 * poll with RunFrames before they press or check the next thing. Rewards are compared with a
 * baseline read just before the step that pays.
 */
#include "daily/ScreenFixture.h"
#include "map/PopupFacebookPrize.h"
#include "platform/services/Log.h"
#include "shop/PopupBoosterAdv.h"
#include "shop/PopupBoosterAdvPrize.h"

namespace twinsight::testing {
namespace {

using Type = PopupsManager::Type;

class RewardedTest : public ScreenFixture {
  protected:
    // EXPECT is used because GoogleTest's ASSERT macros cannot return from a function with a
    // result. A failed opening therefore comes back as null, and callers must assert on it before
    // using the popup.
    PopupBoosterAdv* OpenOffer() {
        View* view = PopupsManager::ShowPopup(Type::PopupBoosterAdv);
        EXPECT_NE(view, nullptr);
        FrameLoop::Main().TickFrames(2);
        return view ? view->GetComponent<PopupBoosterAdv>() : nullptr;
    }
    // Watches the house advert to its end and closes it.
    void WatchToTheEnd() {
        // A failed ASSERT leaves only this helper, not the test; the caller's own ASSERT on the
        // prize popup is what stops it.
        ASSERT_TRUE(RunFrames([] { return Pressable("HouseAdvert/Card/Close"); }, 10));
        Press("HouseAdvert/Card/Close");
    }
};

TEST_F(RewardedTest, TheBoosterOfferPaysAfterTheVideoAndStartsTheMatch) {
    PopupBoosterAdv* offer = OpenOffer();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->type, Boosters::Type::radar) << "the configured booster";
    EXPECT_EQ(offer->boosterValue->GetText(), "x2");
    Shoot("PopupBoosterAdv");
    Press("PopupBoosterAdv/Panel/Yes");
    EXPECT_TRUE(Open(Type::PopupPreloader)) << "the spinner covers the advert's loading";
    WatchToTheEnd();
    ASSERT_TRUE(RunFrames([] { return Open(Type::PopupBoosterAdvPrize); }, 10));
    // The spinner may still be closing when the prize popup opens, so it gets a short wait of its
    // own.
    EXPECT_TRUE(RunFrames([] { return !PopupsManager::PopupShowed(Type::PopupPreloader); }, 2));
    FrameLoop::Main().TickFrames(3);
    auto* prize = Popup(Type::PopupBoosterAdvPrize)->GetComponent<PopupBoosterAdvPrize>();
    EXPECT_EQ(prize->type, Boosters::Type::radar);
    EXPECT_EQ(prize->value, 2);
    Shoot("PopupBoosterAdvPrize");
    // Read after the advert but before the claim, so the difference is the claim's alone. A stock
    // of 3 radars must become 5, a missing entry counts as 0, and the other boosters are carried
    // over unchanged.
    const nlohmann::json stock = Stored("boosters");
    Log::Capture capture;
    Press("PopupBoosterAdvPrize/Panel/Claim");
    nlohmann::json expected = stock;
    expected["radar"] = stock.value("radar", 0) + 2;
    EXPECT_TRUE(StoredBecomes("boosters", expected));
    EXPECT_TRUE(capture.Contains("match setup refused"))
        << "the match is started (no catalogue here)";
    EXPECT_TRUE(StoredBecomes("rewardedAds", 1));
}

TEST_F(RewardedTest, NoVideoOrOneClosedEarlyLeavesTheOfferOpenWithoutAPrize) {
    const struct {
        const char* name;
        nlohmann::json adverts;
        // True only where an advert comes up at all; the other two cases have no close button to
        // wait for.
        bool closesEarly;
    } cases[] = {
        {"no fill", {{"fillRate", 0.0}, {"loadSeconds", 0}}, false},
        {"fails to show", {{"fillRate", 1.0}, {"loadSeconds", 0}, {"failToShow", true}}, false},
        {"closed early",
         {{"fillRate", 1.0}, {"loadSeconds", 0}, {"countdownSeconds", 30}, {"closableEarly", true}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdsService::Main().Configure(c.adverts);
        ASSERT_NE(OpenOffer(), nullptr);
        Press("PopupBoosterAdv/Panel/Yes");
        if (c.closesEarly) {
            ASSERT_TRUE(RunFrames([] { return Pressable("HouseAdvert/Card/Close"); }, 10));
            FrameLoop::Main().TickFrames(2);
            Press("HouseAdvert/Card/Close");
        }
        ASSERT_TRUE(RunFrames([] { return !PopupsManager::PopupShowed(Type::PopupPreloader); }, 10))
            << "the spinner closes";
        // Gives a prize popup that comes late the time to appear, since the checks below could
        // pass too early.
        RunFor(0.3);
        EXPECT_TRUE(Open(Type::PopupBoosterAdv)) << "the offer stays";
        EXPECT_FALSE(PopupsManager::PopupShowed(Type::PopupBoosterAdvPrize));
        // Made anew in each round, so a line logged by an earlier case cannot satisfy this check.
        Log::Capture capture;
        Press("PopupBoosterAdv/Panel/No");
        EXPECT_TRUE(capture.Contains("match setup refused")) << "refusing starts the match";
        FrameLoop::Main().TickFrames(2);
    }
    // Checked once after all three cases: none of them may count as a watched advert, whereas the
    // full viewing in the test above stores 1.
    EXPECT_EQ(App::Instance().user->rewarded_ads, 0);
}

TEST_F(RewardedTest, TheAdvertCanBeClosedOnEveryScreenShape) {
    // Its close button once sat beyond the right edge of a near-square
    // screen, leaving the player under the advert for good.
    const struct {
        // The width to height ratios run from about 1.01 (760x750) to 2.17 (1624x750), with 4:3
        // tried at two sizes.
        int width, height;
    } sizes[] = {{760, 750}, {1024, 768}, {1334, 750}, {1624, 750}, {2048, 1536}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Screen::Main().Resize(size.width, size.height);
        ASSERT_NE(OpenOffer(), nullptr);
        Press("PopupBoosterAdv/Panel/Yes");
        ASSERT_TRUE(RunFrames([] { return Pressable("HouseAdvert/Card/Close"); }, 10))
            << "the close button is on the screen";
        if (size.width == 760) Shoot("HouseAdvert760x750");
        Press("HouseAdvert/Card/Close");
        ASSERT_TRUE(RunFrames([] { return Open(Type::PopupBoosterAdvPrize); }, 10));
        // Both popups are removed by hand, without a claim, so that the next size opens an offer
        // of its own.
        PopupsManager::RemovePopup(Type::PopupBoosterAdvPrize);
        PopupsManager::RemovePopup(Type::PopupBoosterAdv);
        FrameLoop::Main().TickFrames(2);
    }
}

TEST_F(RewardedTest, TheFacebookPrizeIsPaidAfterItsPause) {
    App& app = App::Instance();
    const int coins = app.user->coins;
    View* popup = PopupsManager::ShowPopup(Type::PopupFacebookPrize);
    ASSERT_NE(popup, nullptr);
    FrameLoop::Main().TickFrames(2);
    Shoot("PopupFacebookPrize");
    // The coins land in a counter of the popup's own, above its dim.
    auto* prize = popup->GetComponent<PopupFacebookPrize>();
    ASSERT_NE(prize->coinsValue, nullptr);
    EXPECT_TRUE(prize->coinsPanel->ActiveInHierarchy());
    EXPECT_EQ(prize->coinsPanel->Parent(), popup);
    EXPECT_EQ(prize->coinsValue->GetText(), std::to_string(coins));
    Press("PopupFacebookPrize/Panel/Thanks");
    RunFor(1.0);
    EXPECT_EQ(app.user->coins, coins) << "not before the pause";
    // Together with the second before it this makes 1.6 seconds, so the payment must fall between
    // 1.0 and 1.6 seconds after the press.
    RunFor(0.6);
    // The counter belongs to the popup, which must be gone by the end of these checks, so it is
    // read first.
    EXPECT_EQ(prize->coinsValue->GetText(), std::to_string(coins + 300))
        << "every coin has landed in the counter";
    EXPECT_TRUE(StoredBecomes("coins", coins + 300));
    EXPECT_TRUE(StoredBecomes("facebookLoginPrizeCollected", true));
    EXPECT_FALSE(PopupsManager::PopupShowed(Type::PopupFacebookPrize));

    // Leaving during the pause grants nothing.
    ASSERT_NE(PopupsManager::ShowPopup(Type::PopupFacebookPrize), nullptr);
    FrameLoop::Main().TickFrames(2);
    Press("PopupFacebookPrize/Panel/Thanks");
    PopupsManager::RemovePopup(Type::PopupFacebookPrize);
    // Well beyond the 1.6 seconds in which the first prize was paid, so a payment still pending
    // would show up as coins + 600.
    RunFor(2.5);
    EXPECT_EQ(app.user->coins, coins + 300);
}

}  // namespace
}  // namespace twinsight::testing
