#pragma once

#include <vector>

#include "PaintedSprite.h"

namespace twinsight::studio {

// MatchArt paints the sprites of the play screen and the match popups that
// the general kit does not have: the found-zone outlines (a thick white
// ring around a blue one, with a tick badge, so a found difference reads
// by shape and not by colour alone), the hint hand, the cloud curtain, the
// in-match settings icons, the begin and round-end popup icons, the frost
// frame and the radar's circle, sweep and hole frame.
class MatchArt {
  public:
    using Entry = PaintedSprite;
    static std::vector<Entry> Entries();
};

}  // namespace twinsight::studio
