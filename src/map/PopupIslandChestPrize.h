#pragma once

#include "map/ChestPrizePopup.h"

namespace twinsight {

// An earned island chest: opens, pays its coins and marks the first range
// still to collect as collected.
class PopupIslandChestPrize : public ChestPrizePopup {
  public:
    std::string TypeName() const override { return "PopupIslandChestPrize"; }

  protected:
    std::string TitleKey() const override { return "popup_island_chest_prize:title"; }
    std::int32_t Prize() const override;
    void Claim() override;
};

}  // namespace twinsight
