#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/services/PurchaseService.h"
#include "store/PurchaseManager.h"

namespace twinsight {

class Button;
class Text;

// The local store's confirm dialog: before a purchase is charged the buyer
// sees the product and its price and pays or cancels. Paying answers what
// the store's settings make of a payment ("defaultOutcome": success, or a
// declined card, or purchasing unavailable); cancelling answers cancelled.
// It covers everything, popups included; its buttons are
// "StoreConfirm/Card/Pay" and "StoreConfirm/Card/Cancel".
class StoreConfirmDialog : public Component {
  public:
    std::string TypeName() const override { return "StoreConfirmDialog"; }

    Text* productLabel = nullptr;
    Text* priceLabel = nullptr;
    Button* payButton = nullptr;
    Button* cancelButton = nullptr;

    void Bind(FieldBinder& binder) override;

    // How a buying popup buys: the preloader goes up, the dialog becomes the
    // confirm step, and the store buys `product` for `origin`, answering
    // `answer` (which takes the preloader down).
    static void Buy(Products product, PurchaseManager::OnPurchase answer,
                    const std::string& origin);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    // Makes the dialog the store layer's confirm step (once the purchase
    // manager is initialised); Buy does before each purchase.
    static void Install();
    static void Ask(const PurchaseService::Product& product,
                    std::function<void(PurchaseService::Outcome)> answer);
    void Answer(PurchaseService::Outcome outcome);

    PurchaseService::Product product_;
    std::function<void(PurchaseService::Outcome)> answer_;
};

}  // namespace twinsight
