#pragma once

#include <cairo.h>

#include <functional>

#include "ArtKit.h"

namespace twinsight::studio {

// A sprite of the art kit together with what paints it: the function gets a
// context on a clear surface of the sprite's size. The painter files of the
// screens hand lists of these to ArtKit, which writes them all.
struct PaintedSprite {
    using Paint = std::function<void(cairo_t*, int width, int height)>;

    Sprite sprite;
    Paint paint;
};

}  // namespace twinsight::studio
