/*
 * Paints the scenery behind a picture with cairo, from back to front, so later bands cover the
 * lower edges of earlier ones. PaintBackground seeds one Rng and passes it to the painter of the
 * theme; as the values come from one stream, an added or removed draw shifts the detail that
 * follows it. PaintDusk is a separate tint for the end, after the objects are painted. GroundLine
 * repeats heights that the painters hold as fractions of their own, so the two must be changed
 * together.
 */
#include "ThemePainter.h"

#include <cmath>

#include "CairoDeleter.h"
#include "Rng.h"
#include "Shapes.h"

namespace twinsight::studio {

namespace {

constexpr double kPi = 3.14159265358979323846;

void Vertical(cairo_t* cr, double x0, double y0, double x1, double y1, const Colour& top,
              const Colour& bottom) {
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    Shapes::VerticalGradient(cr, y0, y1, top, bottom);
    cairo_fill(cr);
}

void Dot(cairo_t* cr, double x, double y, double r, const Colour& c, double a) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
    cairo_fill(cr);
}

// A band of rolling hills whose top wobbles around `base`.
void Hills(cairo_t* cr, Rng& rng, double w, double h, double base, double amp, const Colour& c) {
    // freq is the number of waves across the width. The weights 0.6 and 0.4 add up to 1, so the
    // edge stays within amp of base and the gradient can start at base - amp without missing a
    // crest.
    double phase = rng.Uniform(0, 2 * kPi), freq = rng.Uniform(1.5, 3.0);
    cairo_move_to(cr, 0, h);
    for (int i = 0; i <= 64; ++i) {
        double x = w * i / 64.0;
        double y = base - amp * (0.6 * std::sin(phase + freq * x / w * 2 * kPi) +
                                 0.4 * std::sin(phase * 1.7 + 2.3 * freq * x / w * 2 * kPi));
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    Shapes::VerticalGradient(cr, base - amp, h, c.Lighter(0.12), c.Darker(0.15));
    cairo_fill(cr);
}

// The glow keeps its full strength to half the radius and reaches zero at 2.6 r, just where its
// circle ends, so no rim shows. The disc comes second to cover the bright middle.
void Sun(cairo_t* cr, double x, double y, double r) {
    CairoPattern g(cairo_pattern_create_radial(x, y, r * 0.5, x, y, r * 2.6));
    cairo_pattern_add_color_stop_rgba(g.get(), 0, 1, 0.95, 0.6, 0.6);
    cairo_pattern_add_color_stop_rgba(g.get(), 1, 1, 0.95, 0.6, 0);
    cairo_set_source(cr, g.get());
    cairo_arc(cr, x, y, r * 2.6, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 0.87, 0.35);
    cairo_fill(cr);
}

void Sky(cairo_t* cr, double w, double h, double until) {
    Vertical(cr, 0, 0, w, h * until, Colour::Hex("#4EA6F2"), Colour::Hex("#D6F1FF"));
}

void GrassTufts(cairo_t* cr, Rng& rng, double w, double h, double from, const Colour& c, int n) {
    for (int i = 0; i < n; ++i) {
        double x = rng.Uniform(0, w), y = rng.Uniform(h * from + 8, h);
        // Tufts grow towards the viewer, from 3 at the ground line to 12 at the bottom edge: with
        // h 1000 and from 0.6, y 800 gives 3 + 9 * 200 / 400 = 7.5. from must stay below 1, or
        // this divides by zero.
        double s = 3 + 9 * (y - h * from) / (h * (1 - from));
        cairo_move_to(cr, x - s * 0.6, y);
        cairo_line_to(cr, x - s * 0.2, y - s * 1.4);
        cairo_line_to(cr, x, y);
        cairo_line_to(cr, x + s * 0.3, y - s * 1.6);
        cairo_line_to(cr, x + s * 0.6, y);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, 0.55);
        cairo_fill(cr);
    }
}

void Meadow(cairo_t* cr, Rng& rng, double w, double h) {
    Sky(cr, w, h, 0.62);
    Sun(cr, w * rng.Uniform(0.72, 0.9), h * 0.12, 38);
    // Both hill bands fill down to the bottom edge, so the paler far one must come first and the
    // ground after both. The ground starts at 0.6, above the sky's end at 0.62, which leaves no
    // gap.
    Hills(cr, rng, w, h, h * 0.45, 30, Colour::Hex("#A5D98A"));
    Hills(cr, rng, w, h, h * 0.53, 22, Colour::Hex("#86C96A"));
    Vertical(cr, 0, h * 0.6, w, h, Colour::Hex("#8FD45E"), Colour::Hex("#5AAE3C"));
    GrassTufts(cr, rng, w, h, 0.6, Colour::Hex("#3E8E2A"), 140);
    for (int i = 0; i < 60; ++i)
        Dot(cr, rng.Uniform(0, w), rng.Uniform(h * 0.62, h), rng.Uniform(1.5, 3.5),
            rng.Chance(0.5) ? Colour::Hex("#FFFFFF") : Colour::Hex("#FFE082"), 0.8);
}

void Town(cairo_t* cr, Rng& rng, double w, double h) {
    Sky(cr, w, h, 0.6);
    Sun(cr, w * rng.Uniform(0.1, 0.3), h * 0.12, 34);
    double x = -20;
    while (x < w) {
        double bw = rng.Uniform(60, 120), bh = rng.Uniform(h * 0.12, h * 0.3);
        Colour c = Colour::Hsv(rng.Uniform(180, 260), 0.18, 0.88);
        cairo_rectangle(cr, x, h * 0.56 - bh, bw, bh);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_fill(cr);
        // Windows start 10 in from the left wall and are 9 wide, so the limit of 14 leaves at
        // least 5 at the right. A house 60 wide gets two columns, at 10 and 30.
        for (double wy = h * 0.56 - bh + 12; wy < h * 0.53; wy += 22)
            for (double wx = x + 10; wx < x + bw - 14; wx += 20) {
                cairo_rectangle(cr, wx, wy, 9, 11);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
                cairo_fill(cr);
            }
        x += bw + rng.Uniform(2, 14);
    }
    Vertical(cr, 0, h * 0.56, w, h * 0.76, Colour::Hex("#E6E0D4"), Colour::Hex("#CFC6B6"));
    for (double px = 0; px < w; px += 64) {
        cairo_move_to(cr, px, h * 0.56);
        cairo_line_to(cr, px - 30, h * 0.76);
    }
    cairo_set_source_rgba(cr, 0.5, 0.45, 0.4, 0.25);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Vertical(cr, 0, h * 0.76, w, h, Colour::Hex("#6B6F7A"), Colour::Hex("#4E525C"));
    for (double dx = 20; dx < w; dx += 110) {
        cairo_rectangle(cr, dx, h * 0.88 - 4, 60, 8);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        cairo_fill(cr);
    }
}

void Beach(cairo_t* cr, Rng& rng, double w, double h) {
    Sky(cr, w, h, 0.48);
    Sun(cr, w * rng.Uniform(0.6, 0.85), h * 0.13, 40);
    // The sea begins at 0.44, over the end of the sky, and runs on to 0.68 behind the sand. The
    // shore line dips up to 8 pixels below 0.66, so the overlap must exceed 8 for the dips to show
    // water, which needs a height above 400.
    Vertical(cr, 0, h * 0.44, w, h * 0.68, Colour::Hex("#2FA7C7"), Colour::Hex("#7FE0E0"));
    for (int i = 0; i < 26; ++i) {
        double y = rng.Uniform(h * 0.46, h * 0.64), x = rng.Uniform(0, w), l = rng.Uniform(20, 60);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + l * 0.3, y - 4, x + l * 0.7, y - 4, x + l, y);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, 0, h * 0.7);
    for (int i = 0; i <= 32; ++i)
        cairo_line_to(cr, w * i / 32.0, h * 0.66 + 8 * std::sin(i * 0.9 + rng.Uniform(0, 0.3)));
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    CairoPattern p(cairo_pattern_create_linear(0, h * 0.66, 0, h));
    cairo_pattern_add_color_stop_rgb(p.get(), 0, 0.98, 0.91, 0.66);
    cairo_pattern_add_color_stop_rgb(p.get(), 1, 0.91, 0.77, 0.49);
    cairo_set_source(cr, p.get());
    cairo_fill(cr);
    for (int i = 0; i < 120; ++i)
        Dot(cr, rng.Uniform(0, w), rng.Uniform(h * 0.7, h), rng.Uniform(1, 2.5),
            Colour::Hex("#B08850"), 0.35);
}

void Forest(cairo_t* cr, Rng& rng, double w, double h) {
    Vertical(cr, 0, 0, w, h * 0.6, Colour::Hex("#7FC8E8"), Colour::Hex("#E0F5E9"));
    for (int layer = 0; layer < 2; ++layer) {
        Colour c = layer == 0 ? Colour::Hex("#7BAF9A") : Colour::Hex("#4F8C6E");
        // The row starts and ends beyond the picture so that trees are cut at both edges. A far
        // tree is 40 to 75 wide against a spacing of 28 to 48, so neighbours often overlap into a
        // closed wood.
        for (double x = rng.Uniform(-30, 0); x < w + 30; x += rng.Uniform(28, 48)) {
            double base = h * (0.5 + 0.05 * layer), th = rng.Uniform(90, 170) - layer * 10;
            cairo_move_to(cr, x - th * 0.22, base);
            cairo_line_to(cr, x, base - th);
            cairo_line_to(cr, x + th * 0.22, base);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, c.r, c.g, c.b);
            cairo_fill(cr);
        }
        // Fills the space between the feet of this row and the band in front; starting 1 pixel
        // higher hides the seam.
        cairo_rectangle(cr, 0, h * (0.5 + 0.05 * layer) - 1, w, h * 0.1);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_fill(cr);
    }
    Vertical(cr, 0, h * 0.6, w, h, Colour::Hex("#77B255"), Colour::Hex("#4C7F35"));
    GrassTufts(cr, rng, w, h, 0.6, Colour::Hex("#2E6B22"), 160);
    for (int i = 0; i < 4; ++i) {
        double x = rng.Uniform(0, w);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + 70, 0);
        cairo_line_to(cr, x + 220, h);
        cairo_line_to(cr, x + 120, h);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 0.85, 0.07);
        cairo_fill(cr);
    }
}

void Space(cairo_t* cr, Rng& rng, double w, double h) {
    Vertical(cr, 0, 0, w, h, Colour::Hex("#0D1240"), Colour::Hex("#2B1B5E"));
    for (int i = 0; i < 5; ++i) {
        double x = rng.Uniform(0, w), y = rng.Uniform(0, h), r = rng.Uniform(120, 260);
        Colour c = Colour::Hsv(rng.Uniform(180, 320), 0.6, 0.8);
        CairoPattern g(cairo_pattern_create_radial(x, y, 0, x, y, r));
        // Both stops use one colour and differ in alpha alone, so the cloud thins out without a
        // dark rim.
        cairo_pattern_add_color_stop_rgba(g.get(), 0, c.r, c.g, c.b, 0.22);
        cairo_pattern_add_color_stop_rgba(g.get(), 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, g.get());
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_fill(cr);
    }
    for (int i = 0; i < 260; ++i)
        Dot(cr, rng.Uniform(0, w), rng.Uniform(0, h), rng.Uniform(0.6, 2.0), Colour{1, 1, 1},
            rng.Uniform(0.3, 0.95));
}

void Kitchen(cairo_t* cr, Rng& rng, double w, double h) {
    Colour tile = Colour::Hsv(rng.Uniform(0, 360), 0.18, 0.97);
    Vertical(cr, 0, 0, w, h * 0.64, tile, tile.Darker(0.08));
    // The joints go into one path with one stroke, so the crossings are no more opaque than the
    // lines. Stroking them one by one would leave brighter dots there.
    for (double y = 0; y < h * 0.64; y += 48) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    for (double x = 0; x < w; x += 48) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, h * 0.64);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // A window with a view of the sky.
    double wx = rng.Uniform(w * 0.1, w * 0.6);
    // The frame is 260 wide and starts at 0.6 w at most, so it fits whole when w is at least 650.
    // The pane is inset by 12, and the bar at 127 to 133 splits it in the middle.
    cairo_rectangle(cr, wx, h * 0.06, 260, 170);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.9);
    cairo_fill(cr);
    Vertical(cr, wx + 12, h * 0.06 + 12, wx + 248, h * 0.06 + 158, Colour::Hex("#64B5F6"),
             Colour::Hex("#D0F0FF"));
    cairo_rectangle(cr, wx + 127, h * 0.06 + 12, 6, 146);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.9);
    cairo_fill(cr);
    // The shelf the smaller things stand on.
    Vertical(cr, 0, h * 0.33, w, h * 0.33 + 12, Colour::Hex("#B98352"), Colour::Hex("#8A5A32"));
    for (double x = 60; x < w; x += 300) {
        cairo_move_to(cr, x, h * 0.33 + 12);
        cairo_line_to(cr, x, h * 0.33 + 40);
        cairo_line_to(cr, x + 26, h * 0.33 + 12);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.54, 0.35, 0.2);
        cairo_fill(cr);
    }
    // The worktop covers the wall's lower edge at 0.64, which is also the GroundLine of this
    // theme, so that line falls on the worktop.
    Vertical(cr, 0, h * 0.62, w, h * 0.68, Colour::Hex("#C8945E"), Colour::Hex("#9C6A3C"));
    Vertical(cr, 0, h * 0.68, w, h, Colour::Hex("#F2E4CF"), Colour::Hex("#D8C3A5"));
    for (double x = 0; x < w; x += 205) {
        cairo_rectangle(cr, x + 8, h * 0.71, 189, h * 0.27);
        cairo_set_source_rgba(cr, 0.55, 0.4, 0.25, 0.35);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_rectangle(cr, x + 90, h * 0.75, 26, 6);
        cairo_set_source_rgb(cr, 0.45, 0.35, 0.28);
        cairo_fill(cr);
    }
}

}  // namespace

// The default serves Meadow and Forest, whose grass starts at 0.6. Town's 0.58 lies just inside
// the pavement, which starts at 0.56. A new theme gets 0.62 unless it has a case here.
double ThemePainter::GroundLine(Theme theme) {
    switch (theme) {
        case Theme::Town:
            return 0.58;
        case Theme::Beach:
            return 0.7;
        case Theme::Space:
            return 1.0;
        case Theme::Kitchen:
            return 0.64;
        default:
            return 0.62;
    }
}

void ThemePainter::PaintBackground(cairo_t* cr, const Scene& scene) {
    Rng rng(scene.backgroundSeed);
    double w = scene.width, h = scene.height;
    // The painters change the line width and the source; save and restore keep that from the
    // caller.
    cairo_save(cr);
    switch (scene.theme) {
        case Theme::Meadow:
            Meadow(cr, rng, w, h);
            break;
        case Theme::Town:
            Town(cr, rng, w, h);
            break;
        case Theme::Beach:
            Beach(cr, rng, w, h);
            break;
        case Theme::Forest:
            Forest(cr, rng, w, h);
            break;
        case Theme::Space:
            Space(cr, rng, w, h);
            break;
        case Theme::Kitchen:
            Kitchen(cr, rng, w, h);
            break;
    }
    cairo_restore(cr);
}

void ThemePainter::PaintDusk(cairo_t* cr, const Scene& scene) {
    if (!scene.dusk) return;
    // Orange above and violet below, at 28 to 22 percent opacity, so roughly three quarters of the
    // picture underneath shows through.
    CairoPattern p(cairo_pattern_create_linear(0, 0, 0, scene.height));
    cairo_pattern_add_color_stop_rgba(p.get(), 0, 1.0, 0.45, 0.25, 0.28);
    cairo_pattern_add_color_stop_rgba(p.get(), 1, 0.35, 0.15, 0.45, 0.22);
    cairo_rectangle(cr, 0, 0, scene.width, scene.height);
    cairo_set_source(cr, p.get());
    cairo_fill(cr);
}

}  // namespace twinsight::studio
