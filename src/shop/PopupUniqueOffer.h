#pragma once

#include "platform/Lifetime.h"
#include "store/PurchaseManager.h"
#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Text;

// The unique offer (popup type 31): the Promo1 bundle of coins, boosters and
// hours of unlimited lives for the product promo1, with its discount, the
// old price it stands against and the time left in the offer's period. A
// purchase grants the bundle and the popup stays open.
class PopupUniqueOffer : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupUniqueOffer"; }

    // The old price: price * 100 / (100 - discount), two decimals, halves
    // to even.
    static double OldPrice(double price, double discount);

    Text* titleLabel = nullptr;
    Text* timerLabel = nullptr;
    Text* discountLabel = nullptr;
    Text* coinsLabel = nullptr;
    Text* hintLabel = nullptr;
    Text* frozenLabel = nullptr;
    Text* radarLabel = nullptr;
    Text* livesLabel = nullptr;
    Text* priceLabel = nullptr;
    Text* oldPriceLabel = nullptr;
    Button* closeButton = nullptr;
    Button* buyButton = nullptr;

    void Bind(FieldBinder& binder) override;

  protected:
    void Start() override;
    void Update() override;

  private:
    void OnPurchase(const PurchaseService::Product* product, bool status);
    Lifetime lifetime_;
};

}  // namespace twinsight
