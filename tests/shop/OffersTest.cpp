/*
 * Buys the two timed offers, the unique offer and the advert removal, by pressing their map
 * buttons, popups and the store's confirmation card. Each test places a button on the map, opens
 * its popup, pays, and compares what the cloud stores with amounts noted before the purchase. Time
 * is moved by setting the application's server clock, so the end of an offer is reached without
 * waiting. Checks on running timers allow a few seconds, because that clock goes on during the
 * test.
 */
#include "daily/ScreenFixture.h"
#include "platform/engine/Templates.h"
#include "shop/PopupAdsOffer.h"
#include "shop/PopupUniqueOffer.h"
#include "shop/SpecialOfferButton.h"
#include "store/Adverts.h"

namespace twinsight::testing {
namespace {

using Type = PopupsManager::Type;

// Adds to the screen fixture the two steps its tests share: putting a button template on the map
// and confirming a payment.
class OffersTest : public ScreenFixture {
  protected:
    // The scene root takes ownership and the caller gets a borrowed pointer, or null if the
    // template is missing. A missing template is reported with EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    View* Place(const std::string& templatePath) {
        auto view = Templates::Main().Instantiate(templatePath, nullptr, false);
        EXPECT_NE(view, nullptr) << templatePath;
        if (!view) return nullptr;
        View* placed = Scenes::Main().Root()->AddChild(std::move(view));
        placed->SetSiblingIndex(0);  // on the map, under the popups
        placed->Rect().localPosition = {-500, 250, 0};
        // Woken last, once the view has its parent and position.
        placed->Wake();
        FrameLoop::Main().TickFrames(2);
        return placed;
    }
    // Waits for the confirmation card, pays, then waits until the preloader popup is gone, so the
    // caller can press Buy again. A failed ASSERT leaves only this function, not the calling test.
    void Pay() {
        ASSERT_TRUE(RunFrames([] { return Pressable("StoreConfirm/Card/Pay"); }, 10));
        Press("StoreConfirm/Card/Pay");
        ASSERT_TRUE(
            RunFrames([] { return !PopupsManager::PopupShowed(Type::PopupPreloader); }, 10));
    }
};

TEST_F(OffersTest, TheUniqueOfferIsBoughtInsideItsWindowAndGoneAfterIt) {
    App& app = App::Instance();
    // The period started 600 seconds ago; it lasts 10800.
    app.user->promo1_timer = app.serverTime() - 600;
    View* button = Place("Prefabs/shop/SpecialOfferButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->ActiveSelf());
    auto* badge = button->GetComponent<SpecialOfferButton>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->disctount->GetText(), "-35%") << "the configured offer is 35 % off";
    Shoot("SpecialOfferButton");
    Press("SpecialOfferButton/Button");
    ASSERT_TRUE(RunFrames([] { return Open(Type::PopupUniqueOffer); }, 5));
    FrameLoop::Main().TickFrames(2);
    auto* offer = Popup(Type::PopupUniqueOffer)->GetComponent<PopupUniqueOffer>();
    const std::string timer = offer->timerLabel->GetText();
    // 10800 - 600 leaves 10200 seconds, which is 02:50:00. The second pattern accepts 02:49:50 to
    // 02:49:59, for seconds that passed while the popup opened.
    EXPECT_TRUE(timer.find("02:50:00") != std::string::npos ||
                timer.find("02:49:5") != std::string::npos)
        << timer;
    EXPECT_EQ(offer->priceLabel->GetText(), "$14.00");
    EXPECT_EQ(offer->oldPriceLabel->GetText(), "$21.54");
    Shoot("PopupUniqueOffer");

    // Bought twice from one opening: granted twice, the popup stays.
    const int coins = app.user->coins;
    // Noted before the loop, so the expected amounts add up: coins + 5000 after the first purchase
    // and coins + 10000 after the second.
    const nlohmann::json stock = Stored("boosters");
    for (int bought = 1; bought <= 2; ++bought) {
        Press("PopupUniqueOffer/Panel/Buy");
        Pay();
        EXPECT_TRUE(StoredBecomes("coins", coins + 5000 * bought));
        EXPECT_TRUE(Open(Type::PopupUniqueOffer));
    }
    // Starts as a copy of the old stock, so boosters not named here must stay unchanged. The
    // additions cover both purchases, for example 5 hints each time; a booster not yet stored
    // counts as 0.
    nlohmann::json expected = stock;
    expected["hint"] = stock.value("hint", 0) + 10;
    expected["radar"] = stock.value("radar", 0) + 8;
    expected["frozen"] = stock.value("frozen", 0) + 6;
    EXPECT_TRUE(StoredBecomes("boosters", expected));
    // The two purchases together give at least 48 hours. The 5 seconds allow for the clock having
    // moved on since the grant.
    EXPECT_GE(app.user->immortality_time, app.serverTime() + 48 * 3600 - 5);

    // The period runs out: the map button goes and the offer is no longer sold.
    app.SetServerTime(app.serverTime() + 10800);
    FrameLoop::Main().TickFrames(2);
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_FALSE(Pressable("PopupUniqueOffer/Panel/Buy"));
    Press("PopupUniqueOffer/Panel/Close");
    ASSERT_TRUE(RunFrames([] { return !PopupsManager::PopupShowed(Type::PopupUniqueOffer); }, 5));
    View* later = Place("Prefabs/shop/SpecialOfferButton");
    EXPECT_FALSE(later->ActiveSelf()) << "resting: no button";
    EXPECT_TRUE(StoredBecomes("coins", coins + 10000));
}

// The old price is the price divided by what the discount leaves, rounded to cents: 13.99 / 0.65 =
// 21.523, so 21.52, and 14 / 0.65 = 21.538, so 21.54. A price of 0 stays 0.
TEST(UniqueOfferPrice, TheOldPriceStandsAgainstTheDiscount) {
    EXPECT_DOUBLE_EQ(PopupUniqueOffer::OldPrice(13.99, 35), 21.52);
    EXPECT_DOUBLE_EQ(PopupUniqueOffer::OldPrice(14, 35), 21.54);
    EXPECT_DOUBLE_EQ(PopupUniqueOffer::OldPrice(0, 35), 0);
}

TEST_F(OffersTest, TheAdvertButtonOpensTheDiscountWindowOnceAndTheRemovalStopsInterstitials) {
    App& app = App::Instance();
    // Read before the press, so the window's end cannot lie earlier than this plus 172800 seconds.
    const std::int64_t start = app.serverTime();
    View* button = Place("Prefabs/shop/AdsButton");
    ASSERT_NE(button, nullptr);
    Shoot("AdsButton");
    Press("AdsButton/Button");
    ASSERT_TRUE(RunFrames([] { return Open(Type::PopupAdsOffer); }, 5));
    FrameLoop::Main().TickFrames(2);
    // 48 hours from the press (the server clock runs on meanwhile).
    const std::int64_t windowEnd = Prefs::Instance().GetInt("ads_first_open", 0);
    EXPECT_GE(windowEnd, start + 172800);
    EXPECT_LE(windowEnd, start + 172800 + 5);
    auto* offer = Popup(Type::PopupAdsOffer)->GetComponent<PopupAdsOffer>();
    EXPECT_EQ(PopupAdsOffer::Product(), Products::removeAds1);
    EXPECT_TRUE(offer->discountView->ActiveInHierarchy());
    EXPECT_EQ(offer->oldPriceLabel->GetText(), "$6.99");
    const std::string timer = offer->timerLabel->GetText();
    EXPECT_TRUE(timer.find("48:00:00") != std::string::npos ||
                timer.find("47:59:5") != std::string::npos)
        << timer;
    Shoot("PopupAdsOffer-discount");
    Press("PopupAdsOffer/Panel/Close");
    FrameLoop::Main().TickFrames(2);

    // A second press keeps the window; at its end the full price is sold.
    app.SetServerTime(windowEnd);
    Press("AdsButton/Button");
    ASSERT_TRUE(RunFrames([] { return Open(Type::PopupAdsOffer); }, 5));
    FrameLoop::Main().TickFrames(2);
    EXPECT_EQ(Prefs::Instance().GetInt("ads_first_open", 0), windowEnd);
    EXPECT_EQ(PopupAdsOffer::Product(), Products::removeAds2);
    offer = Popup(Type::PopupAdsOffer)->GetComponent<PopupAdsOffer>();
    EXPECT_FALSE(offer->discountView->ActiveInHierarchy());
    Shoot("PopupAdsOffer");

    // An interstitial is on its way when the removal is bought.
    std::atomic<int> interstitialFailures{0};
    auto interstitial = Adverts::NewInterstitial(AdHost::starChest);
    Advert::Handlers handlers;
    handlers.onFailedToShow = [&](const std::string&) { ++interstitialFailures; };
    handlers.onFailedToLoad = [&](const std::string&) { ++interstitialFailures; };
    interstitial->SetHandlers(handlers);
    interstitial->Load();
    // Drain lets the queued load finish, so the advert is ready before the removal is bought.
    AdsService::Main().Drain();
    ASSERT_TRUE(interstitial->IsLoaded());

    const int coins = app.user->coins;
    Press("PopupAdsOffer/Panel/Buy");
    Pay();
    EXPECT_TRUE(StoredBecomes("isAdsRemoved", true));
    EXPECT_TRUE(StoredBecomes("coins", coins + 1000));
    ASSERT_TRUE(RunFrames([] { return !PopupsManager::PopupShowed(Type::PopupAdsOffer); }, 5));
    EXPECT_FALSE(button->ActiveSelf()) << "the advert button hides for good";

    // Two failures are expected: the advert loaded before the purchase may no longer be shown, and
    // a new one may no longer be loaded.
    interstitial->Show();
    AdsService::Main().Drain();
    auto next = Adverts::NewInterstitial(AdHost::starChest);
    next->SetHandlers(handlers);
    next->Load();
    AdsService::Main().Drain();
    EXPECT_EQ(interstitialFailures.load(), 2) << "no interstitial from the moment of the removal";
}

}  // namespace
}  // namespace twinsight::testing
