#pragma once

#include "map/ChestPrizePopup.h"

namespace twinsight {

// The full star chest: opens, pays its coins, takes its stars (surplus
// stars stay for the next chest), counts an opened chest, asks the map for
// the next popup and, unless adverts are removed, shows an interstitial
// advert.
class PopupStarChestPrize : public ChestPrizePopup {
  public:
    std::string TypeName() const override { return "PopupStarChestPrize"; }

    static constexpr double kAdvertDelay = 1.5;

  protected:
    std::string TitleKey() const override { return "popup_star_chest_prize:title"; }
    std::int32_t Prize() const override;
    void Claim() override;
};

}  // namespace twinsight
