/*
 * Puts a pay-or-cancel step between a purchase request and the store's charge. Buy raises the
 * preloader, registers Ask as the store's confirm handler and starts the purchase; Ask then builds
 * the dialog and hands it the product and the store's callback. That callback, kept in answer_, is
 * the state the rest turns on: a button press uses it through Answer, and OnDestroy uses it if no
 * button did.
 */
#include "shop/StoreConfirmDialog.h"

#include "core/App.h"
#include "core/Utils.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "store/PurchaseManager.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(StoreConfirmDialog)

namespace {

constexpr const char* kTemplate = "Prefabs/shop/StoreConfirm";

// What paying answers: the store's scripted outcome, success by default.
PurchaseService::Outcome PaymentOutcome() {
    const std::string text = Settings::Instance().GetString("store/defaultOutcome", "success");
    // Text that does not parse, and "cancelled" itself, both count as success: cancelling belongs
    // to the other button, so Pay never reports it.
    auto outcome = PurchaseService::ParseOutcome(text);
    return outcome && *outcome != PurchaseService::Outcome::cancelled
               ? *outcome
               : PurchaseService::Outcome::success;
}

}  // namespace

void StoreConfirmDialog::Bind(FieldBinder& binder) {
    binder.Bind("productLabel", productLabel);
    binder.Bind("priceLabel", priceLabel);
    binder.Bind("payButton", payButton);
    binder.Bind("cancelButton", cancelButton);
}

void StoreConfirmDialog::Install() {
    // Returns quietly when there is no app or purchase manager yet. Buy calls this before each
    // purchase, and setting the same static handler again changes nothing.
    if (!App::Exists() || !App::Instance().purchaseManager) return;
    PurchaseService* store = App::Instance().purchaseManager->controller;
    if (store) store->SetConfirmHandler(&StoreConfirmDialog::Ask);
}

void StoreConfirmDialog::Buy(Products product, PurchaseManager::OnPurchase answer,
                             const std::string& origin) {
    // Raised before the purchase starts, because the answer takes it down; an answer arriving
    // during TryPurchase would otherwise come before the preloader and leave it up.
    PopupsManager::ShowPopup(PopupsManager::Type::PopupPreloader);
    Install();
    App::Instance().purchaseManager->TryPurchase(product, std::move(answer), origin);
}

void StoreConfirmDialog::Ask(const PurchaseService::Product& product,
                             std::function<void(PurchaseService::Outcome)> answer) {
    View* layer = PopupsManager::Layer();
    // The dialog becomes a sibling of the popup layer rather than its child, so it can lie over
    // all popups. Without a layer or a layer parent, the scene root is used.
    View* parent = layer && layer->Parent() ? layer->Parent() : Scenes::Main().Root();
    std::unique_ptr<View> view;
    if (parent && Templates::Main().Exists(kTemplate))
        view = Templates::Main().Instantiate(kTemplate, nullptr, false);
    auto* dialog = view ? view->GetComponent<StoreConfirmDialog>() : nullptr;
    if (!dialog) {
        Log::Error("store: no confirm dialog to show, the purchase is cancelled");
        // The store still needs an answer when no dialog can be built, or the purchase would stay
        // open with the preloader showing.
        answer(PurchaseService::Outcome::cancelled);
        return;
    }
    view->SetName("StoreConfirm");
    // Product and callback are set before the view joins the tree and wakes, since Start reads
    // product_ for its labels.
    dialog->product_ = product;
    dialog->answer_ = std::move(answer);
    // Ownership of the view passes to the parent here, so only the returned pointer is used
    // afterwards.
    View* shown = parent->AddChild(std::move(view));
    shown->SetAsLastSibling();
    shown->Wake();
}

void StoreConfirmDialog::Start() {
    ScreenText::Set(productLabel,
                    ScreenText::Localized("store_confirm:product_" + product_.definitionId));
    // The store's product id is turned back into the enum to look up the price; an unknown id
    // becomes Products::none.
    const std::string price = App::Exists() && App::Instance().purchaseManager
                                  ? App::Instance().purchaseManager->GetLocalizedPriceString(
                                        Utils::ParseEnum(product_.definitionId, Products::none))
                                  : "-";
    ScreenText::Set(priceLabel, price);
    ScreenText::SetLabel(payButton, ScreenText::Localized("store_confirm:pay"));
    ScreenText::SetLabel(cancelButton, ScreenText::Localized("store_confirm:cancel"));
    if (payButton) payButton->AddListener([this] { Answer(PaymentOutcome()); });
    if (cancelButton)
        cancelButton->AddListener([this] { Answer(PurchaseService::Outcome::cancelled); });
}

void StoreConfirmDialog::Answer(PurchaseService::Outcome outcome) {
    // An empty callback means the purchase has been answered, so a second press does nothing.
    if (!answer_) return;
    auto answer = std::move(answer_);
    // A moved-from std::function is not guaranteed to be empty, so it is cleared explicitly. This
    // happens before the call, so that OnDestroy finds nothing left to answer.
    answer_ = nullptr;
    answer(outcome);
    View::Destroy(GetView());
}

void StoreConfirmDialog::OnDestroy() {
    // Gone with its scene: the buyer did not pay.
    if (answer_) {
        // Reached only when neither button was used; the same move and clear keep the store from
        // being answered twice.
        auto answer = std::move(answer_);
        answer_ = nullptr;
        answer(PurchaseService::Outcome::cancelled);
    }
}

}  // namespace twinsight
