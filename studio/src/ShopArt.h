#pragma once

#include <vector>

#include "PaintedSprite.h"

namespace twinsight::studio {

// ShopArt paints the sprites of the shop, the daily rewards, the prize
// wheel, the rewarded-advert popups, the special offers and the house
// advert in the art kit's style: gold coins, cherry hearts, the booster
// icons on rounded tiles, the wheel's eight segments, light rays, a gift,
// a chest and a discount badge. ArtKit adds them to its list.
class ShopArt {
  public:
    using Paint = PaintedSprite::Paint;
    using Entry = PaintedSprite;

    static std::vector<Entry> Entries();
};

}  // namespace twinsight::studio
