#pragma once

#include <vector>

#include "PaintedSprite.h"

namespace twinsight::studio {

// PopupArt paints the dialogs' own pictures: the settings' icons for
// notifications (a bell), support (a life ring), privacy (a shield with a
// lock) and terms (a signed page) and the rating popup's stars, on the
// kit's glossy badges and in its shading, so none reads as a letter.
class PopupArt {
  public:
    using Entry = PaintedSprite;
    static std::vector<Entry> Entries();
};

}  // namespace twinsight::studio
