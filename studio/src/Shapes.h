#pragma once

#include <cairo.h>

#include "Colour.h"

namespace twinsight::studio {

// Shapes holds the Cairo path and paint helpers every painter of the
// studio shares (scenes, avatars, the art kit), so one look comes from one
// place.
class Shapes {
  public:
    static constexpr double kPi = 3.14159265358979323846;

    // Adds an ellipse centred on (cx, cy) to the current path.
    static void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
    // Adds a rectangle from (x0, y0) to (x1, y1) with corners of radius r.
    static void RoundRect(cairo_t* cr, double x0, double y0, double x1, double y1, double r);
    // Adds a star of `points` tips (outer radius ro, inner ri), tip up.
    static void Star(cairo_t* cr, double cx, double cy, double ro, double ri, int points = 5);
    // Makes the source a top-to-bottom gradient between y0 and y1.
    static void VerticalGradient(cairo_t* cr, double y0, double y1, const Colour& top,
                                 const Colour& bottom);
    static void SetColour(cairo_t* cr, const Colour& c, double alpha = 1.0);

    // How a shaded fill looks: how much lighter the top and darker the
    // bottom are, and the outline (width 0: none; rim: how much darker).
    struct Shading {
        double light, dark, line, rim;
    };
    // Fills the current path with `c` shaded from y0 (light) to y1 (dark)
    // and outlines it; the path is consumed.
    static void ShadedFill(cairo_t* cr, const Colour& c, double y0, double y1,
                           const Shading& shading);
};

}  // namespace twinsight::studio
