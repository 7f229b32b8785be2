/*
 * Shows the promo1 bundle with its current and old price, counts down the offer period and sells
 * the bundle. Start fills the labels from the config and the store, and Update rewrites the timer
 * until the period ends and the buy button is switched off. A purchase goes through
 * StoreConfirmDialog, and its answer passes through PurchaseAnswer, which calls OnPurchase only
 * while this popup lives.
 */
#include "shop/PopupUniqueOffer.h"

#include <cmath>

#include "content/Config.h"
#include "core/App.h"
#include "core/CountdownText.h"
#include "core/EventsManager.h"
#include "core/Localization.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "profile/User.h"
#include "shop/PurchaseAnswer.h"
#include "shop/StoreConfirmDialog.h"
#include "store/PurchaseGrants.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupUniqueOffer)

double PopupUniqueOffer::OldPrice(double price, double discount) {
    // A discount of 100 would divide by zero and a larger one would give a negative price, so the
    // price is returned unchanged.
    if (discount >= 100) return price;
    // For example, 2.99 at a 70 percent discount gives 299 / 30 = 9.9667, which rounds to 9.97.
    const double old = price * 100.0 / (100.0 - discount);
    return std::nearbyint(old * 100.0) / 100.0;  // the default rounding: halves to even
}

void PopupUniqueOffer::Bind(FieldBinder& binder) {
    binder.Bind("titleLabel", titleLabel);
    binder.Bind("timerLabel", timerLabel);
    binder.Bind("discountLabel", discountLabel);
    binder.Bind("coinsLabel", coinsLabel);
    binder.Bind("hintLabel", hintLabel);
    binder.Bind("frozenLabel", frozenLabel);
    binder.Bind("radarLabel", radarLabel);
    binder.Bind("livesLabel", livesLabel);
    binder.Bind("priceLabel", priceLabel);
    binder.Bind("oldPriceLabel", oldPriceLabel);
    binder.Bind("closeButton", closeButton);
    binder.Bind("buyButton", buyButton);
}

void PopupUniqueOffer::Start() {
    PopupBase::Start();
    App& app = App::Instance();
    const Promo1& promo = app.config->promo1;
    ScreenText::Set(titleLabel, ScreenText::Localized("popup_unique_offer:title"));
    // A placeholder until Update writes the real time left.
    ScreenText::Set(timerLabel, Localization::Format(
                                    ScreenText::Localized("popup_unique_offer:timer"), {"00:00"}));
    ScreenText::Set(discountLabel, ScreenText::Localized("popup_unique_offer:discount"));
    ScreenText::Set(coinsLabel, std::to_string(promo.prize.coins));
    ScreenText::Set(hintLabel, "x" + std::to_string(promo.prize.hint));
    ScreenText::Set(frozenLabel, "x" + std::to_string(promo.prize.frozen));
    ScreenText::Set(radarLabel, "x" + std::to_string(promo.prize.radar));
    ScreenText::Set(livesLabel, std::to_string(promo.prize.lives) + "h");
    PurchaseManager& store = *app.purchaseManager;
    // The numeric price is needed only to work out the old one; the current price label uses the
    // store's own string.
    const double price = store.GetPrice(Products::promo1);
    ScreenText::Set(priceLabel, store.GetLocalizedPriceString(Products::promo1));
    // Passing an amount makes the store format the old price for the same product, so both labels
    // come from the same formatter.
    ScreenText::Set(oldPriceLabel, store.GetLocalizedPriceString(Products::promo1,
                                                                 OldPrice(price, promo.discount)));
    // The tap sounds come from the buttons' press hook.
    if (closeButton) {
        closeButton->AddListener([this] {
            App::Instance().eventsManager->TriggerEvent(EventsManager::CHECK_FOR_POPUPS);
            PopupsManager::RemovePopup(GetView());
        });
    }
    if (buyButton) {
        ScreenText::SetLabel(buyButton, ScreenText::Localized("buttons:buy_now"));
        buyButton->AddListener([this] {
            // The lifetime token guards the captured this: once the popup is gone, PurchaseAnswer
            // does not call the inner handler and grants the purchase itself.
            StoreConfirmDialog::Buy(
                Products::promo1,
                PurchaseAnswer::ForPopup(lifetime_.Watch(),
                                         [this](const PurchaseService::Product* product,
                                                bool status) { OnPurchase(product, status); }),
                PurchaseGrants::kUniqueOffer);
        });
    }
}

void PopupUniqueOffer::Update() {
    App& app = App::Instance();
    // With a timer of 1000 and a duration of 3600, 600 is left at server time 4000, and the offer
    // ends at 4600.
    const auto remaining = static_cast<std::int64_t>(static_cast<float>(
        app.user->promo1_timer + app.config->promo1.duration - app.serverTime()));
    if (remaining > 0) {
        ScreenText::Set(timerLabel,
                        Localization::Format(ScreenText::Localized("popup_unique_offer:timer"),
                                             {CountdownText::WithinDay(remaining)}));
    } else if (buyButton) {
        // The period is over: the offer is no longer sold.
        buyButton->interactable = false;
    }
}

void PopupUniqueOffer::OnPurchase(const PurchaseService::Product* product, bool status) {
    // The preloader raised by Buy is taken down before the status is checked, so a failed or
    // cancelled purchase does not leave it on screen.
    PopupsManager::RemovePopup(PopupsManager::Type::PopupPreloader);
    if (!status || !product) return;
    // The origin travels with the product, so the grant follows the seller named at the purchase,
    // here kUniqueOffer.
    PurchaseGrants::Grant(*product, product->origin);
    ScreenText::Play(AudioManager::Sounds::coins_sound, 0.3f);
}

}  // namespace twinsight
