#pragma once

#include <vector>

#include "PaintedSprite.h"

namespace twinsight::studio {

// MapArt paints the sprites of the map screen and its popups in the art
// kit's style: the six islands (each a floating island of its own kind:
// a beach with a lighthouse, farm hills with a windmill, a candy shore,
// snowy peaks, a volcano and a jungle with a waterfall), the coming-soon
// island, and the map's small pieces (clouds, the gear, the clock, the
// trophy, light rays, the open star chest, page arrows, the default
// avatar). ArtKit adds them to its list.
class MapArt {
  public:
    using Paint = PaintedSprite::Paint;
    using Entry = PaintedSprite;

    static std::vector<Entry> Entries();
};

}  // namespace twinsight::studio
