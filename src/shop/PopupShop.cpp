/*
 * Runs the shop popup: it ties the selling panels, the spin panel and the coins counter together.
 * Init reads why the shop was opened and the price to show, then Start fills the texts and gives
 * the panels their callbacks. A purchase made in one of the selling panels comes back to
 * OnPurchase, which grants it and plays the coin flight from the matching panel. The counter is
 * written by ShowCounters, at the start and again on each ON_UPDATE_COINS event while the shop is
 * enabled.
 */
#include "shop/PopupShop.h"

#include "core/App.h"
#include "core/EventsManager.h"
#include "core/Utils.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "profile/User.h"
#include "shop/PopupShop3Right.h"
#include "shop/PopupShopBeginer.h"
#include "shop/PopupShopSpin.h"
#include "shop/PopupShopSuper.h"
#include "shop/PurchaseAnswer.h"
#include "stats/StandardEvents.h"
#include "store/PurchaseGrants.h"
#include "ui/NoAds.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupShop)

namespace {

const char* HintKey(PopupShop::Type type) {
    switch (type) {
        case PopupShop::Type::Fail:
            return "popup_shop:message_fail";
        case PopupShop::Type::Time:
            return "popup_shop:message_time";
        case PopupShop::Type::Booster:
            return "popup_shop:message_booster";
        default:
            return "";
    }
}

// Accepts the enum's name or its number, so "Time" and 2 both give Type::Time. Anything else, such
// as an unknown name, becomes None, and Start then keeps the hint hidden.
PopupShop::Type ParseType(const nlohmann::json& value) {
    static const std::pair<const char*, PopupShop::Type> names[] = {
        {"None", PopupShop::Type::None},
        {"Fail", PopupShop::Type::Fail},
        {"Time", PopupShop::Type::Time},
        {"Booster", PopupShop::Type::Booster}};
    for (const auto& [name, member] : names) {
        if (value.is_string() && value.get<std::string>() == name) return member;
        if (value.is_number_integer() && value.get<int>() == static_cast<int>(member))
            return member;
    }
    return PopupShop::Type::None;
}

}  // namespace

void PopupShop::Bind(FieldBinder& binder) {
    binder.Bind("title", title);
    binder.Bind("hintValue", hintValue);
    binder.Bind("hintMessage", hintMessage);
    binder.Bind("hintView", hintView);
    binder.Bind("spinView", spinView);
    binder.Bind("superView", superView);
    binder.Bind("beginerView", beginerView);
    binder.Bind("right3", right3);
    binder.Bind("coinsPanel", coinsPanel);
    binder.Bind("livesPanel", livesPanel);
    binder.Bind("coinsValue", coinsValue);
    binder.Bind("closeButton", closeButton);
    binder.Bind("noAds", noAds);
}

void PopupShop::Init(const nlohmann::json& data) {
    if (!data.is_object()) return;
    if (auto it = data.find("type"); it != data.end()) type = ParseType(*it);
    if (auto it = data.find("price"); it != data.end() && it->is_number_integer())
        price = it->get<std::int32_t>();
}

void PopupShop::Start() {
    PopupBase::Start();
    ScreenText::Show(hintView, false);
    ScreenText::Set(title, ScreenText::Localized("popup_shop:title"));
    if (closeButton) closeButton->AddListener([this] { PopupsManager::RemovePopup(GetView()); });

    // The slot of the purchase manager keeps the handler after the shop is
    // gone; a late answer is still granted, without the shop's effects.
    PurchaseManager::OnPurchase handler = PurchaseAnswer::ForPopup(
        lifetime_.Watch(), [this](const PurchaseService::Product* product, bool status) {
            OnPurchase(product, status);
        });
    // Each panel view may be absent or lack its component, so both are checked. The panels found
    // get copies of one handler, which brings their answers to OnPurchase.
    if (superView)
        if (auto* panel = superView->GetComponent<PopupShopSuper>())
            panel->onPurchaseDelegate = handler;
    if (beginerView)
        if (auto* panel = beginerView->GetComponent<PopupShopBeginer>())
            panel->onPurchaseDelegate = handler;
    if (right3)
        if (auto* panel = right3->GetComponent<PopupShop3Right>())
            panel->onPurchaseDelegate = handler;
    if (spinView) {
        if (auto* panel = spinView->GetComponent<PopupShopSpin>()) {
            panel->OnNoAds = [this] { OnNoAds(); };
            panel->OnSawAdv = [this] { OnSawAdv(); };
        }
    }
    // Hidden until the spin panel reports through OnNoAds that there is no advert to show.
    ScreenText::Show(noAds, false);
    if (type != Type::None) {
        ScreenText::Show(hintView, true);
        ScreenText::Set(hintValue, std::to_string(price));
        ScreenText::Set(hintMessage, ScreenText::Localized(HintKey(type)));
    }
    // StoreOpened runs as part of building this log text, so removing the log line would also
    // remove that call.
    Log::Info("Result (StoreOpened):" + StandardEvents::StoreOpened());
    // Writes the balance before pending purchases are delivered; if the delivery raises
    // ON_UPDATE_COINS, the subscription made in OnEnable writes it again.
    ShowCounters();
    // Purchases an earlier run paid for and never granted are granted now.
    PurchaseGrants::DeliverPending();
}

void PopupShop::OnEnable() {
    // Without an App or its events manager the shop does not subscribe, and coin events then leave
    // the counter as it is.
    if (!App::Exists() || !App::Instance().eventsManager) return;
    subscriptions_.emplace_back(*App::Instance().eventsManager, EventsManager::ON_UPDATE_COINS,
                                [this](const Payload*) { ShowCounters(); });
}

void PopupShop::OnDisable() {
    // Ends the subscription made in OnEnable, so enabling the shop again does not leave two
    // handlers for the same event.
    subscriptions_.clear();
}

void PopupShop::ShowCounters() {
    ScreenText::Set(coinsValue, std::to_string(App::Instance().user->coins));
}

void PopupShop::OnPurchase(const PurchaseService::Product* product, bool status) {
    PopupsManager::RemovePopup(PopupsManager::Type::PopupPreloader);
    if (!status || !product) return;
    // The callback picks the view the coins fly from: coins_1500 starts at the middle view of the
    // right panel, coins_20000 at the super panel. With no matching view the target stays null and
    // the flight is skipped, which is also the case for advert removal.
    PurchaseGrants::Grant(*product, product->origin, [this](Products bought, int) {
        View* target = nullptr;
        auto* panel = right3 ? right3->GetComponent<PopupShop3Right>() : nullptr;
        if (bought == Products::coins_200 && panel) target = panel->topView;
        if (bought == Products::coins_1500 && panel) target = panel->middleView;
        if (bought == Products::coins_8000 && panel) target = panel->bottomView;
        if (bought == Products::coins_3000) target = beginerView;
        if (bought == Products::coins_20000) target = superView;
        if (target)
            ScreenText::FlyCoins(*GetView(), coinsPanel,
                                 ScreenText::PositionIn(*target, *GetView()));
    });
    // The shop stays open after a purchase, so the advert removal entry has to be hidden here once
    // either variant is bought. An id that matches no product parses to none and hides nothing.
    const Products which = Utils::ParseEnum(product->definitionId, Products::none);
    if (which == Products::removeAds1 || which == Products::removeAds2) {
        if (right3)
            if (auto* panel = right3->GetComponent<PopupShop3Right>()) panel->HideRemoveAds();
    }
}

void PopupShop::OnSawAdv() {
    PopupsManager::RemovePopup(GetView());
    PopupsManager::ShowPopup(PopupsManager::Type::PopupSpin);
}

void PopupShop::OnNoAds() {
    if (noAds) noAds->Show();
}

}  // namespace twinsight
