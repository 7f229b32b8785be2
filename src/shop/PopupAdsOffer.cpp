/*
 * Sells advert removal in a popup whose product and price depend on the discount window. Start
 * asks Product which of the two products applies, fills the texts and wires the buttons, while
 * Update keeps the countdown text current. A press on the buy button goes through
 * StoreConfirmDialog, and the answer comes back to OnPurchase, which grants the product and closes
 * the popup. The window's end is the ads_first_open value that AdsButton writes.
 */
#include "shop/PopupAdsOffer.h"

#include "content/Config.h"
#include "core/App.h"
#include "core/CountdownText.h"
#include "core/EventsManager.h"
#include "core/Localization.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Prefs.h"
#include "shop/PopupShop3Right.h"
#include "shop/PurchaseAnswer.h"
#include "shop/StoreConfirmDialog.h"
#include "store/PurchaseGrants.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupAdsOffer)

namespace {

// Seconds until the window ends, negative once it has passed; a missing entry reads as 0 and so
// counts as long over. Whole numbers up to 16777216 survive the conversion to float exactly, so a
// window of 172800 seconds loses nothing.
std::int64_t WindowLeft() {
    return static_cast<std::int64_t>(static_cast<float>(
        Prefs::Instance().GetInt("ads_first_open", 0) - App::Instance().serverTime()));
}

}  // namespace

Products PopupAdsOffer::Product() {
    return PopupShop3Right::RemoveAdsProduct();
}

void PopupAdsOffer::Bind(FieldBinder& binder) {
    binder.Bind("titleLabel", titleLabel);
    binder.Bind("timerLabel", timerLabel);
    binder.Bind("timerView", timerView);
    binder.Bind("messageLabel", messageLabel);
    binder.Bind("coinsLabel", coinsLabel);
    binder.Bind("discountView", discountView);
    binder.Bind("oldPriceLabel", oldPriceLabel);
    binder.Bind("closeButton", closeButton);
    binder.Bind("buyButton", buyButton);
}

void PopupAdsOffer::Start() {
    PopupBase::Start();
    App& app = App::Instance();
    PurchaseManager& store = *app.purchaseManager;
    ScreenText::Set(titleLabel, ScreenText::Localized("popup_ads_offer:title"));
    ScreenText::Set(messageLabel, ScreenText::Localized("popup_ads_offer:message"));
    ScreenText::Set(coinsLabel, std::to_string(app.config->advOfferPrize));
    ScreenText::Set(oldPriceLabel, store.GetLocalizedPriceString(Products::removeAds2));
    const bool window = Product() == Products::removeAds1;
    ScreenText::Show(discountView, window);
    ScreenText::Show(timerView, window);
    // The tap sounds come from the buttons' press hook.
    if (closeButton) {
        closeButton->AddListener([this] {
            App::Instance().eventsManager->TriggerEvent(EventsManager::CHECK_FOR_POPUPS);
            PopupsManager::RemovePopup(GetView());
        });
    }
    if (!buyButton) return;
    // The listener keeps a copy of this product, so what is bought matches the price on the button
    // even if the window ends while the popup is open.
    const Products product = Product();
    ScreenText::SetLabel(buyButton, store.GetLocalizedPriceString(product));
    buyButton->AddListener([this, product] {
        StoreConfirmDialog::Buy(
            product,
            PurchaseAnswer::ForPopup(lifetime_.Watch(),
                                     [this](const PurchaseService::Product* bought, bool status) {
                                         OnPurchase(bought, status);
                                     }),
            PurchaseGrants::kAdsOffer);
    });
}

void PopupAdsOffer::Update() {
    const std::int64_t remaining = WindowLeft();
    // Only a positive remainder is written, so a zero or negative time is never formatted.
    if (remaining > 0)
        ScreenText::Set(timerLabel,
                        Localization::Format(ScreenText::Localized("popup_ads_offer:timer"),
                                             {CountdownText::Hours(remaining)}));
}

void PopupAdsOffer::OnPurchase(const PurchaseService::Product* product, bool status) {
    // The preloader is removed whatever the answer is; a failed purchase then leaves the offer
    // open for another try.
    PopupsManager::RemovePopup(PopupsManager::Type::PopupPreloader);
    if (!status || !product) return;
    PurchaseGrants::Grant(*product, product->origin);
    ScreenText::Play(AudioManager::Sounds::coins_sound, 0.3f);
    App::Instance().eventsManager->TriggerEvent(EventsManager::CHECK_FOR_POPUPS);
    PopupsManager::RemovePopup(GetView());
}

}  // namespace twinsight
