#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/PopupBase.h"
#include "ui/RewardedVideoFlow.h"

namespace twinsight {

class Button;
class GroupAlpha;
class Image;
class NoAds;
class PopupDailyBonusCard;
class Text;
class View;

// The daily bonus (popup type 28): a row of face-down cards, all holding
// the day's coins (by the consecutive-day counter the map keeps); the
// chosen card flips, a large card presents the prize, and the player
// collects it by watching a rewarded video (at once once adverts are
// removed). Closed without collecting, the day's bonus is lost.
class PopupDailyBonus : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupDailyBonus"; }

    // Coins by counter mod 10.
    static constexpr std::int32_t kPrizes[10] = {50, 70, 70, 90, 100, 50, 90, 60, 80, 70};
    static std::int32_t PrizeFor(std::int64_t counter);

    Text* title = nullptr;
    Text* message = nullptr;
    Text* messageFinal = nullptr;
    std::vector<PopupDailyBonusCard*> cards;
    PopupDailyBonusCard* card = nullptr;
    Button* close = nullptr;
    Button* collect = nullptr;
    // The balance, shown in place of the map's coins panel (which the dim
    // would darken; see CoinsPanelStandIn); the coins land on its coin.
    View* coinsPanel = nullptr;
    View* coinsIcon = nullptr;
    Text* coinsValue = nullptr;
    GroupAlpha* firstBack = nullptr;
    NoAds* noAds = nullptr;
    Image* videoIcon = nullptr;
    std::int32_t prize = 0;
    std::unique_ptr<RewardedVideoFlow> rewardedAd;

    void Bind(FieldBinder& binder) override;

  protected:
    void Start() override;

  private:
    void PresentLargeCard();
    void Grant();
};

}  // namespace twinsight
