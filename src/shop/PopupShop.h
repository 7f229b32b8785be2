#pragma once

#include <cstdint>
#include <vector>

#include "core/Subscription.h"
#include "platform/Lifetime.h"
#include "store/PurchaseManager.h"
#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class NoAds;
class PopupShop3Right;
class PopupShopBeginer;
class PopupShopSpin;
class PopupShopSuper;
class Text;
class View;

// The shop (popup type 19): the coin packs and advert removal, the beginner
// and super packs, and the prize wheel panel, with coins and lives counters
// that stand in for the map's (CoinsPanelStandIn, LivesPanelStandIn; the
// lives counter keeps itself up to date). Opened because the player could
// not pay, it shows the missing price and why. Every purchase is granted here, once,
// and the shop stays open to buy again; a watched video on the spin panel
// closes it and opens the wheel. Payload: "type" (a Type name) and "price".
class PopupShop : public PopupBase {
  public:
    enum class Type { None = 0, Fail = 1, Time = 2, Booster = 3 };

    std::string TypeName() const override { return "PopupShop"; }

    Text* title = nullptr;
    Text* hintValue = nullptr;
    Text* hintMessage = nullptr;
    View* hintView = nullptr;
    View* spinView = nullptr;
    View* superView = nullptr;
    View* beginerView = nullptr;
    View* right3 = nullptr;
    // The coins land on the coins counter.
    View* coinsPanel = nullptr;
    View* livesPanel = nullptr;
    Text* coinsValue = nullptr;
    Button* closeButton = nullptr;
    NoAds* noAds = nullptr;
    Type type = Type::None;
    std::int32_t price = 0;

    void Bind(FieldBinder& binder) override;
    void Init(const nlohmann::json& data) override;

    // The purchase handler of every panel.
    void OnPurchase(const PurchaseService::Product* product, bool status);
    void OnSawAdv();
    void OnNoAds();

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    // Shows the balance on the coins counter.
    void ShowCounters();

    Lifetime lifetime_;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
