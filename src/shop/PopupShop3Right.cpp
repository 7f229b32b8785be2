/*
 * Fills the three coin rows and the advert-removal row with amounts and store prices, and turns a
 * press on a row's button into a purchase. Start chooses the advert-removal product and passes
 * each button with its product to Wire. From there a press goes through StoreConfirmDialog::Buy,
 * and the store's answer comes back through onPurchaseDelegate.
 */
#include "shop/PopupShop3Right.h"

#include "core/App.h"
#include "core/Utils.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Prefs.h"
#include "profile/User.h"
#include "shop/StoreConfirmDialog.h"
#include "stats/StandardEvents.h"
#include "store/PurchaseGrants.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupShop3Right)

void PopupShop3Right::Bind(FieldBinder& binder) {
    binder.Bind("removeAdsView", removeAdsView);
    binder.Bind("removeAdsButton", removeAdsButton);
    binder.Bind("removeAdsSpace", removeAdsSpace);
    binder.Bind("removeAdsButtonLabel", removeAdsButtonLabel);
    binder.Bind("topView", topView);
    binder.Bind("topButton", topButton);
    binder.Bind("topValue", topValue);
    binder.Bind("topButtonLabel", topButtonLabel);
    binder.Bind("middleView", middleView);
    binder.Bind("middleButton", middleButton);
    binder.Bind("middleValue", middleValue);
    binder.Bind("middleButtonLabel", middleButtonLabel);
    binder.Bind("bottomView", bottomView);
    binder.Bind("bottomButton", bottomButton);
    binder.Bind("bottomValue", bottomValue);
    binder.Bind("bottomButtonLabel", bottomButtonLabel);
}

Products PopupShop3Right::RemoveAdsProduct() {
    // A missing value reads as 0, which selects removeAds2. The end itself is outside the window:
    // with 5000 stored, server time 4999 gives removeAds1 and 5000 gives removeAds2.
    const std::int64_t windowEnd = Prefs::Instance().GetInt("ads_first_open", 0);
    return windowEnd > App::Instance().serverTime() ? Products::removeAds1 : Products::removeAds2;
}

void PopupShop3Right::HideRemoveAds() {
    ScreenText::Show(removeAdsView, false);
    ScreenText::Show(removeAdsSpace, false);
}

void PopupShop3Right::Start() {
    PurchaseManager& store = *App::Instance().purchaseManager;
    // These amounts are fixed text, so they must be kept in step with the products priced and
    // wired below.
    ScreenText::Set(topValue, "200");
    ScreenText::Set(middleValue, "1500");
    ScreenText::Set(bottomValue, "8000");
    ScreenText::Set(topButtonLabel, store.GetLocalizedPriceString(Products::coins_200));
    ScreenText::Set(middleButtonLabel, store.GetLocalizedPriceString(Products::coins_1500));
    ScreenText::Set(bottomButtonLabel, store.GetLocalizedPriceString(Products::coins_8000));
    // Read once and used for both label and button, so the price shown and the product bought
    // agree even if the window closes while the panel is open.
    const Products removal = RemoveAdsProduct();
    ScreenText::Set(removeAdsButtonLabel, store.GetLocalizedPriceString(removal));
    if (App::Instance().user->isAdsRemoved) HideRemoveAds();
    Wire(topButton, Products::coins_200);
    Wire(middleButton, Products::coins_1500);
    Wire(bottomButton, Products::coins_8000);
    Wire(removeAdsButton, removal);
}

void PopupShop3Right::Wire(Button* button, Products product) {
    if (!button) return;
    // The product is copied into the listener, but onPurchaseDelegate is read at the press, so it
    // may be assigned after Start.
    button->AddListener([this, product] {
        // The tap sound comes from the buttons' press hook.
        StoreConfirmDialog::Buy(product, onPurchaseDelegate, PurchaseGrants::kShop);
        // Reports the press, whatever becomes of the purchase.
        StandardEvents::StoreItemClick(Utils::EnumToString(product));
    });
}

}  // namespace twinsight
