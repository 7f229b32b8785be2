#pragma once

#include "platform/engine/Component.h"
#include "store/PurchaseManager.h"

namespace twinsight {

class Button;
class Text;
class View;

// The shop's column of three coin packs (200, 1500 and 8000 coins) and the
// advert removal, which sells the discounted product while the discount
// window of the ads offer is open and hides for good once bought.
class PopupShop3Right : public Component {
  public:
    std::string TypeName() const override { return "PopupShop3Right"; }

    View* removeAdsView = nullptr;
    Button* removeAdsButton = nullptr;
    View* removeAdsSpace = nullptr;
    Text* removeAdsButtonLabel = nullptr;
    View* topView = nullptr;
    Button* topButton = nullptr;
    Text* topValue = nullptr;
    Text* topButtonLabel = nullptr;
    View* middleView = nullptr;
    Button* middleButton = nullptr;
    Text* middleValue = nullptr;
    Text* middleButtonLabel = nullptr;
    View* bottomView = nullptr;
    Button* bottomButton = nullptr;
    Text* bottomValue = nullptr;
    Text* bottomButtonLabel = nullptr;
    PurchaseManager::OnPurchase onPurchaseDelegate;

    void Bind(FieldBinder& binder) override;
    // The advert removal the row sells now: removeAds1 inside the discount
    // window ("ads_first_open" later than the server time), else removeAds2.
    static Products RemoveAdsProduct();
    void HideRemoveAds();

  protected:
    void Start() override;

  private:
    void Wire(Button* button, Products product);
};

}  // namespace twinsight
