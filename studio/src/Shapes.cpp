/*
 * Adds shapes to the caller's current path, or sets the source and paints that path. The path
 * helpers draw nothing themselves: a fill or stroke must follow, and ShadedFill does both.
 */
#include "Shapes.h"

#include <cmath>

#include "CairoDeleter.h"

namespace twinsight::studio {

void Shapes::Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // The unit circle is scaled, then the matrix restored so a later stroke keeps an even width;
    // rx and ry must not be zero, which Cairo rejects as a singular matrix.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void Shapes::RoundRect(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
    cairo_new_sub_path(cr);
    // Cairo joins the four arcs with straight sides.
    cairo_arc(cr, x1 - r, y0 + r, r, -kPi / 2, 0);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, kPi / 2);
    cairo_arc(cr, x0 + r, y1 - r, r, kPi / 2, kPi);
    cairo_arc(cr, x0 + r, y0 + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void Shapes::Star(cairo_t* cr, double cx, double cy, double ro, double ri, int points) {
    // Even steps use ro and odd ones ri: five points give ten corners, 36 degrees apart.
    for (int i = 0; i < points * 2; ++i) {
        double r = (i % 2 == 0) ? ro : ri;
        double a = -kPi / 2 + i * kPi / points;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void Shapes::VerticalGradient(cairo_t* cr, double y0, double y1, const Colour& top,
                              const Colour& bottom) {
    CairoPattern p(cairo_pattern_create_linear(0, y0, 0, y1));
    cairo_pattern_add_color_stop_rgb(p.get(), 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p.get(), 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p.get());
}

void Shapes::ShadedFill(cairo_t* cr, const Colour& c, double y0, double y1,
                        const Shading& shading) {
    VerticalGradient(cr, y0, y1, c.Lighter(shading.light), c.Darker(shading.dark));
    if (shading.line <= 0) {
        cairo_fill(cr);
        return;
    }
    // Preserved because the outline strokes the same path that was just filled.
    cairo_fill_preserve(cr);
    SetColour(cr, c.Darker(shading.rim));
    cairo_set_line_width(cr, shading.line);
    cairo_stroke(cr);
}

void Shapes::SetColour(cairo_t* cr, const Colour& c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

}  // namespace twinsight::studio
