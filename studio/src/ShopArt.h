#pragma once

#include <cairo.h>

#include <functional>
#include <vector>

#include "ArtKit.h"

namespace twinsight::studio {

// ShopArt paints the sprites of the shop, the daily rewards, the prize
// wheel, the rewarded-advert popups, the special offers and the house
// advert in the art kit's style: gold coins, cherry hearts, the booster
// icons on rounded tiles, the wheel's eight segments, light rays, a gift,
// a chest and a discount badge. ArtKit adds them to its list.
class ShopArt {
  public:
    using Paint = std::function<void(cairo_t*, int width, int height)>;
    struct Entry {
        Sprite sprite;
        Paint paint;
    };

    static std::vector<Entry> Entries();
};

}  // namespace twinsight::studio
