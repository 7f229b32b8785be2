#pragma once

#include <cairo.h>

#include "Colour.h"
#include "Shapes.h"

namespace twinsight::studio {

// ObjectPen is the brush set of the scene object painters (ObjectPainter,
// PropPainter): everything is drawn in a kind's unit box, so the line width
// and the shade are fixed fractions of it and every object gets the same
// outline, highlight and contact shadow.
class ObjectPen {
  public:
    static constexpr double kPi = Shapes::kPi;
    static constexpr double kLine = 0.028;

    static void Set(cairo_t* cr, const Colour& c, double alpha = 1.0) {
        Shapes::SetColour(cr, c, alpha);
    }
    static void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
        Shapes::Ellipse(cr, cx, cy, rx, ry);
    }
    static void RoundRect(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
        Shapes::RoundRect(cr, x0, y0, x1, y1, r);
    }
    static void StarPath(cairo_t* cr, double cx, double cy, double ro, double ri, int points) {
        Shapes::Star(cr, cx, cy, ro, ri, points);
    }
    // Fills the current path with a top-light, bottom-dark shade of `c`
    // between y0 and y1 and outlines it.
    static void Shade(cairo_t* cr, const Colour& c, double y0, double y1, bool outline = true) {
        Shapes::ShadedFill(cr, c, y0, y1, {0.28, 0.18, outline ? kLine : 0.0, 0.55});
    }
    static void Flat(cairo_t* cr, const Colour& c, double alpha = 1.0) {
        Set(cr, c, alpha);
        cairo_fill(cr);
    }
    static void Outline(cairo_t* cr, const Colour& c, double width = kLine) {
        Set(cr, c.Darker(0.55));
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    }
    static void Shadow(cairo_t* cr, double cx, double cy, double rx, double ry) {
        Ellipse(cr, cx, cy, rx, ry);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
        cairo_fill(cr);
    }
    static void Highlight(cairo_t* cr, double cx, double cy, double rx, double ry,
                          double alpha = 0.4) {
        Ellipse(cr, cx, cy, rx, ry);
        cairo_set_source_rgba(cr, 1, 1, 1, alpha);
        cairo_fill(cr);
    }
    // A shaded, outlined box from (x0, y0) to (x1, y1).
    static void Panel(cairo_t* cr, const Colour& c, double x0, double y0, double x1, double y1,
                      double r = 0.02) {
        RoundRect(cr, x0, y0, x1, y1, r);
        Shade(cr, c, y0, y1);
    }
    // A shaded, outlined ellipse.
    static void Blob(cairo_t* cr, const Colour& c, double cx, double cy, double rx, double ry) {
        Ellipse(cr, cx, cy, rx, ry);
        Shade(cr, c, cy - ry, cy + ry);
    }
    // Strokes the current path `width` wide in `rim`, then `inner` wide in
    // `body` over it: a stalk, a tail or a handle with its edge; the path is
    // consumed.
    static void Tube(cairo_t* cr, const Colour& rim, double width, const Colour& body,
                     double inner) {
        Set(cr, rim);
        cairo_set_line_width(cr, width);
        cairo_stroke_preserve(cr);
        Set(cr, body);
        cairo_set_line_width(cr, inner);
        cairo_stroke(cr);
    }
    // A stroked line from (x0, y0) to (x1, y1) in `c`.
    static void Line(cairo_t* cr, const Colour& c, double x0, double y0, double x1, double y1,
                     double width = kLine) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        Set(cr, c);
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
};

}  // namespace twinsight::studio
