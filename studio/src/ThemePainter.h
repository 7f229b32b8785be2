#pragma once

#include <cairo.h>

#include "Scene.h"

namespace twinsight::studio {

// ThemePainter paints the background of a picture: sky, far scenery and
// ground of the scene's theme, with small random detail drawn from the
// scene's background seed so two levels of one theme still look apart.
// The background never changes between the two pictures of a level.
class ThemePainter {
  public:
    static void PaintBackground(cairo_t* cr, const Scene& scene);
    // The evening light laid over the whole picture for dusk versions.
    static void PaintDusk(cairo_t* cr, const Scene& scene);
    // Where the ground (objects standing on it) begins, as a fraction of
    // the picture height; objects above it float in the sky band.
    static double GroundLine(Theme theme);
};

}  // namespace twinsight::studio
