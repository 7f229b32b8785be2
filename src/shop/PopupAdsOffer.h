#pragma once

#include "platform/Lifetime.h"
#include "store/PurchaseManager.h"
#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Text;
class View;

// The ads offer (popup type 34): the removal of interstitial adverts with a
// gift of coins. While the discount window is open it sells removeAds1 and
// shows the discount, the normal price struck out and the window's
// countdown (hours not reduced to a day); afterwards removeAds2.
class PopupAdsOffer : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupAdsOffer"; }

    Text* titleLabel = nullptr;
    Text* timerLabel = nullptr;
    View* timerView = nullptr;
    Text* messageLabel = nullptr;
    Text* coinsLabel = nullptr;
    View* discountView = nullptr;
    Text* oldPriceLabel = nullptr;
    Button* closeButton = nullptr;
    Button* buyButton = nullptr;

    void Bind(FieldBinder& binder) override;
    // The product sold now.
    static Products Product();

  protected:
    void Start() override;
    void Update() override;

  private:
    void OnPurchase(const PurchaseService::Product* product, bool status);
    Lifetime lifetime_;
};

}  // namespace twinsight
