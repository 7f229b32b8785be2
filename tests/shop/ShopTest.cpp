/*
 * Buys from the shop against a store whose outcome is scripted through the settings, then compares
 * coins, boosters and the advert removal with what they were before. Buy carries one attempt from
 * the product button to the closing of the spinner and leaves judging the result to its caller.
 * The products are bought one after another in the same session, so balances add up and each round
 * takes its own baseline. The remaining tests close the shop in the middle of a purchase and open
 * it with a payload that asks for the hint row.
 */
#include <string>

#include "daily/ScreenFixture.h"
#include "platform/services/Settings.h"
#include "shop/PopupShop.h"
#include "store/PurchaseManager.h"

namespace twinsight::testing {
namespace {

using Type = PopupsManager::Type;

class ShopTest : public ScreenFixture {
  protected:
    void OpenShop(const nlohmann::json& payload = {{"type", "None"}, {"price", 0}}) {
        ASSERT_NE(PopupsManager::ShowPopup(Type::PopupShop, payload), nullptr);
        FrameLoop::Main().TickFrames(2);
    }
    // Buys through the button `button` and answers the confirm dialog with
    // `answer` ("Pay" or "Cancel") under the store's scripted outcome.
    void Buy(const std::string& button, const std::string& answer, const std::string& outcome) {
        // The outcome is set before the button is pressed, so it is in place whenever the store
        // comes to read it.
        Settings::Instance().Merge({{"store", {{"defaultOutcome", outcome}}}});
        Press(button);
        // Pay is awaited even when the answer is Cancel: it only serves as the sign that the
        // dialog can be answered.
        ASSERT_TRUE(RunFrames([] { return Pressable("StoreConfirm/Card/Pay"); }, 10));
        EXPECT_TRUE(Open(Type::PopupPreloader)) << "the spinner covers the purchase";
        Press("StoreConfirm/Card/" + answer);
        ASSERT_TRUE(RunFrames([] { return !PopupsManager::PopupShowed(Type::PopupPreloader); }, 10))
            << "the spinner closes in every outcome";
    }
};

TEST_F(ShopTest, EachProductWithEachOutcome) {
    // RemoveAds has to stay last: the refusal checks expect isAdsRemoved to be false, which no
    // longer holds for products tried after it is bought.
    struct Product {
        const char* button;
        int coins;  // coins added (100 to start with)
        bool adsRemoved;
        // Null means the product has no boosters and skips the stock check.
        nlohmann::json boosters;  // boosters added
    } products[] = {
        {"Right3/Top/Button", 200, false, nullptr},
        {"Right3/Middle/Button", 1500, false, nullptr},
        {"Right3/Bottom/Button", 8000, false, nullptr},
        {"Beginer/Button", 3000, false, {{"hint", 3}, {"radar", 3}, {"frozen", 0}}},
        {"Super/Button", 20000, false, {{"hint", 9}, {"radar", 9}, {"frozen", 9}}},
        {"RemoveAds/Button", 0, true, nullptr},
    };
    // Cancel is paired with a store that would succeed, so only the player's answer can be what
    // prevents the grant.
    const struct {
        const char* answer;
        const char* outcome;
    } refusals[] = {{"Cancel", "success"}, {"Pay", "declined"}, {"Pay", "unavailable"}};

    for (const auto& p : products) {
        SCOPED_TRACE(p.button);
        App& app = App::Instance();
        OpenShop();
        // Read again for each product because earlier purchases stay: starting from 100, the first
        // two rounds end at 300 and 1800.
        const int before = app.user->coins;
        const nlohmann::json stock = Stored("boosters");
        for (const auto& r : refusals) {
            Buy(p.button, r.answer, r.outcome);
            // Leaves time for a grant that arrives late, after the spinner has closed.
            RunFor(0.2);
            EXPECT_EQ(app.user->coins, before) << r.outcome;
            EXPECT_FALSE(app.user->isAdsRemoved) << r.outcome;
            EXPECT_TRUE(Open(Type::PopupShop)) << "the shop stays open";
        }
        Buy(p.button, "Pay", "success");
        EXPECT_TRUE(StoredBecomes("coins", before + p.coins));
        EXPECT_EQ(app.user->coins, before + p.coins);
        if (!p.boosters.is_null()) {
            nlohmann::json expected = stock;
            // An added amount of 0 still puts its key in the expected stock, so frozen is listed
            // there even if it was absent before.
            for (const auto& [name, added] : p.boosters.items())
                expected[name] = stock.value(name, 0) + added.get<int>();
            EXPECT_TRUE(StoredBecomes("boosters", expected));
        }
        if (p.adsRemoved) {
            EXPECT_TRUE(StoredBecomes("isAdsRemoved", true));
            EXPECT_FALSE(Pressable("RemoveAds/Button")) << "the removal row hides at once";
        }
        EXPECT_TRUE(Open(Type::PopupShop));
        // The purchase is confirmed to the store once the game hears the grant
        // stored, a few frames after the cloud holds it.
        EXPECT_TRUE(RunFrames(
            [] { return App::Instance().purchaseManager->controller->PendingPurchases().empty(); },
            10));
        PopupsManager::RemovePopup(Type::PopupShop);
        FrameLoop::Main().TickFrames(2);
    }
    // Bought once, the removal row is gone from the start.
    OpenShop();
    EXPECT_FALSE(Pressable("RemoveAds/Button"));
}

TEST_F(ShopTest, APurchaseAnsweredAfterTheShopClosedIsStillGrantedOnce) {
    App& app = App::Instance();
    OpenShop();
    const int before = app.user->coins;
    // The steps of Buy are written out here because the shop has to disappear between the dialog's
    // opening and its answer.
    Settings::Instance().Merge({{"store", {{"defaultOutcome", "success"}}}});
    Press("Right3/Top/Button");
    ASSERT_TRUE(RunFrames([] { return Pressable("StoreConfirm/Card/Pay"); }, 10));
    // The shop goes while the store still asks: its handler must not run.
    PopupsManager::RemovePopup(Type::PopupShop);
    FrameLoop::Main().TickFrames(2);
    // Without this the purchase might still be handled by an open shop, and the test would prove
    // nothing.
    ASSERT_EQ(Popup(Type::PopupShop), nullptr);
    Press("StoreConfirm/Card/Pay");
    EXPECT_TRUE(RunFrames([] { return !PopupsManager::PopupShowed(Type::PopupPreloader); }, 10))
        << "the spinner closes without the shop";
    EXPECT_TRUE(StoredBecomes("coins", before + 200));
    // A second grant may come later than the first; the extra time would let it show as before +
    // 400.
    RunFor(0.3);
    EXPECT_EQ(app.user->coins, before + 200) << "granted once";
    EXPECT_TRUE(app.purchaseManager->controller->PendingPurchases().empty());
}

TEST_F(ShopTest, TheHintRowShowsThePriceThatWasMissing) {
    OpenShop({{"type", "Booster"}, {"price", 150}});
    View* shop = Popup(Type::PopupShop);
    ASSERT_NE(shop, nullptr);
    auto* component = shop->GetComponent<PopupShop>();
    EXPECT_TRUE(component->hintView->ActiveInHierarchy());
    EXPECT_EQ(component->hintValue->GetText(), "150");
    EXPECT_EQ(component->hintMessage->GetText(),
              App::Instance().localization->GetValueForKey("popup_shop:message_booster"));
    Shoot("PopupShop-hint");
    // The first shop must be gone before the next opens, so that the lookup by type finds the new
    // one.
    PopupsManager::RemovePopup(Type::PopupShop);
    FrameLoop::Main().TickFrames(2);
    // An unknown type must hide the hint row even though a price is given.
    OpenShop({{"type", "Nonsense"}, {"price", 5}});
    EXPECT_FALSE(Popup(Type::PopupShop)->GetComponent<PopupShop>()->hintView->ActiveInHierarchy());
    Shoot("PopupShop");
}

}  // namespace
}  // namespace twinsight::testing
