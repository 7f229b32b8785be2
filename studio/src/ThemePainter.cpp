/*
 * Paints a scene's backdrop with Cairo, from sky or wall at the back to the ground in front, and
 * lays a dusk tint over a picture when the scene asks for it. PaintBackground seeds one generator
 * from the scene and hands it to the routine of the scene's theme, which stacks layers made with
 * the shared helpers. Later layers hide the lower parts of earlier ones, so their order matters.
 * Each draw moves the generator on, so adding or removing one changes the random details that
 * follow it. GroundLine gives a theme's ground height as a share of the picture's height.
 */
#include "ThemePainter.h"

#include <cmath>

#include "CairoDeleter.h"
#include "Rng.h"
#include "Shapes.h"

namespace twinsight::studio {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Takes two corners, not a corner and a size. The gradient spans exactly the rectangle's height,
// so stretching a rectangle under a later layer also shifts its visible colours.
void Vertical(cairo_t* cr, double x0, double y0, double x1, double y1, const Colour& top,
              const Colour& bottom) {
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    Shapes::VerticalGradient(cr, y0, y1, top, bottom);
    cairo_fill(cr);
}

void Dot(cairo_t* cr, double x, double y, double r, const Colour& c, double a) {
    // cairo_arc joins the current point to the arc's start with a line; a new sub-path drops that
    // point, so the dot stays round.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
    cairo_fill(cr);
}

// A band of rolling hills whose top wobbles around `base`.
void Hills(cairo_t* cr, Rng& rng, double w, double h, double base, double amp, const Colour& c) {
    // `freq` is the number of full waves across the width. The second sine runs 2.3 times as fast,
    // which keeps the crest from looking regular. The weights 0.6 and 0.4 add up to 1, so the top
    // stays within `amp` of `base`, and the gradient below can start at `base - amp`.
    double phase = rng.Uniform(0, 2 * kPi), freq = rng.Uniform(1.5, 3.0);
    cairo_move_to(cr, 0, h);
    for (int i = 0; i <= 64; ++i) {
        double x = w * i / 64.0;
        double y = base - amp * (0.6 * std::sin(phase + freq * x / w * 2 * kPi) +
                                 0.4 * std::sin(phase * 1.7 + 2.3 * freq * x / w * 2 * kPi));
        cairo_line_to(cr, x, y);
    }
    // The outline runs from the bottom left corner along the crest to the bottom right, so a hill
    // fills everything below its crest and covers what was painted there.
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    Shapes::VerticalGradient(cr, base - amp, h, c.Lighter(0.12), c.Darker(0.15));
    cairo_fill(cr);
}

// Painted from back to front: glow, rays, disc. With r = 38 the rays run from 47.5 to 72.2 pixels
// from the centre and the glow ends at 98.8. The arcs need an empty path, which the fill before
// each of them leaves behind.
void Sun(cairo_t* cr, double x, double y, double r) {
    CairoPattern g(cairo_pattern_create_radial(x, y, r * 0.5, x, y, r * 2.6));
    cairo_pattern_add_color_stop_rgba(g.get(), 0, 1, 0.95, 0.6, 0.6);
    cairo_pattern_add_color_stop_rgba(g.get(), 1, 1, 0.95, 0.6, 0);
    cairo_set_source(cr, g.get());
    cairo_arc(cr, x, y, r * 2.6, 0, 2 * kPi);
    cairo_fill(cr);
    // Twelve thin triangles, 30 degrees apart, gather in one path and are filled together after
    // the loop.
    for (int i = 0; i < 12; ++i) {
        double a = i * kPi / 6;
        cairo_move_to(cr, x + r * 1.25 * std::cos(a - 0.12), y + r * 1.25 * std::sin(a - 0.12));
        cairo_line_to(cr, x + r * 1.9 * std::cos(a), y + r * 1.9 * std::sin(a));
        cairo_line_to(cr, x + r * 1.25 * std::cos(a + 0.12), y + r * 1.25 * std::sin(a + 0.12));
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 0.8, 0.3, 0.8);
    cairo_fill(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 0.87, 0.35);
    cairo_fill(cr);
}

// Thin far clouds: flat white streaks across the sky.
void Streaks(cairo_t* cr, Rng& rng, double w, double from, double to, int n, double alpha) {
    for (int i = 0; i < n; ++i) {
        // The left end may lie up to 60 pixels outside the picture, so streaks can also be cut by
        // the left edge and not just by the right one.
        double x = rng.Uniform(-60, w), y = rng.Uniform(from, to), l = rng.Uniform(60, 180);
        Shapes::RoundRect(cr, x, y, x + l, y + rng.Uniform(4, 9), 4);
        cairo_set_source_rgba(cr, 1, 1, 1, alpha);
        cairo_fill(cr);
    }
}

// `until` is a share of the height. Nothing is painted below it, so the caller's next layers must
// start at or above that line; the meadow's sky ends at 0.62 and its field begins at 0.6.
void Sky(cairo_t* cr, double w, double h, double until) {
    Vertical(cr, 0, 0, w, h * until, Colour::Hex("#4EA6F2"), Colour::Hex("#D6F1FF"));
}

void GrassTufts(cairo_t* cr, Rng& rng, double w, double h, double from, const Colour& c, int n) {
    for (int i = 0; i < n; ++i) {
        double x = rng.Uniform(0, w), y = rng.Uniform(h * from + 8, h);
        // Tufts grow towards the viewer, from 3 at the ground's far edge to 12 at the bottom. With
        // h = 1000 and from = 0.6, a tuft at y = 800 gets 3 + 9 * 200 / 400 = 7.5, and its taller
        // blade stands 12 pixels high. `from` must stay below 1, or this divides by zero.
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

// Short arched strokes `lift` high at random places between y0 and y1:
// waves on water, ripples in sand.
void Ripples(cairo_t* cr, Rng& rng, double w, int n, double y0, double y1, double lMin, double lMax,
             double lift, const Colour& c, double alpha, double width) {
    for (int i = 0; i < n; ++i) {
        double y = rng.Uniform(y0, y1), x = rng.Uniform(0, w), l = rng.Uniform(lMin, lMax);
        cairo_move_to(cr, x, y);
        // Both control points stand `lift` above the ends, and such a curve climbs three quarters
        // of that: 3 pixels for a lift of 4.
        cairo_curve_to(cr, x + l * 0.3, y - lift, x + l * 0.7, y - lift, x + l, y);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    }
}

// A shore of sand from a wavy edge around `edge` (starting at `start` on the
// left) down to the bottom, shaded from `top` to `bottom`.
void Shore(cairo_t* cr, Rng& rng, double w, double h, double start, double edge, double amp,
           double freq, double jitter, const Colour& top, const Colour& bottom) {
    // The first point of the loop also has x = 0, so the step from `start` to the wavy edge runs
    // along the picture's left border. The jitter is added to the angle, not to the height, so the
    // edge stays within `amp` of `edge`. A `freq` of 0.9 gives 32 * 0.9 = 28.8 radians, about four
    // and a half waves across the width.
    cairo_move_to(cr, 0, start);
    for (int i = 0; i <= 32; ++i)
        cairo_line_to(cr, w * i / 32.0, edge + amp * std::sin(i * freq + rng.Uniform(0, jitter)));
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    Shapes::VerticalGradient(cr, edge, h, top, bottom);
    cairo_fill(cr);
}

// Faint slanted shafts of light from the top down to `bottom`: `width` wide
// at the top, reaching from `near` to `far` right of where they start.
void Shafts(cairo_t* cr, Rng& rng, double w, int n, double bottom, double width, double near,
            double far, const Colour& c) {
    for (int i = 0; i < n; ++i) {
        double x = rng.Uniform(0, w);
        // The foot is `far - near` wide: the forest's 120 and 220 give 100 against 70 at the top,
        // so a shaft leans right and widens on its way down. Where shafts cross, their faint fills
        // add up.
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + width, 0);
        cairo_line_to(cr, x + far, bottom);
        cairo_line_to(cr, x + near, bottom);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, 0.07);
        cairo_fill(cr);
    }
}

void Meadow(cairo_t* cr, Rng& rng, double w, double h) {
    Sky(cr, w, h, 0.62);
    // The clouds come before the sun and the hills, so both stand in front of them.
    Streaks(cr, rng, w, h * 0.03, h * 0.4, 34, 0.75);
    Sun(cr, w * rng.Uniform(0.72, 0.9), h * 0.12, 38);
    // The paler, higher range comes first and the nearer one covers its lower part. The flat field
    // at 0.6 then hides the foot of both.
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
    Streaks(cr, rng, w, h * 0.03, h * 0.4, 22, 0.75);
    Sun(cr, w * rng.Uniform(0.1, 0.3), h * 0.12, 34);
    // Starting left of the picture cuts the first house at the border, so the row seems to go on
    // outside it.
    double x = -20;
    while (x < w) {
        double bw = rng.Uniform(60, 120), bh = rng.Uniform(h * 0.12, h * 0.3);
        Colour c = Colour::Hsv(rng.Uniform(180, 260), 0.18, 0.88);
        cairo_rectangle(cr, x, h * 0.56 - bh, bw, bh);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_fill(cr);
        // Windows keep clear of the walls. A house 60 wide gets columns at 10 and 30, while the
        // next one, at 50, fails the limit of 60 - 14 = 46. Rows stop at 0.53, a little above the
        // foot of the house at 0.56.
        for (double wy = h * 0.56 - bh + 12; wy < h * 0.53; wy += 22)
            for (double wx = x + 10; wx < x + bw - 14; wx += 20) {
                cairo_rectangle(cr, wx, wy, 9, 11);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
                cairo_fill(cr);
            }
        // The gap shows a strip of sky between houses. Each round moves on by at least 62 pixels,
        // so the loop ends.
        x += bw + rng.Uniform(2, 14);
    }
    Vertical(cr, 0, h * 0.56, w, h * 0.76, Colour::Hex("#E6E0D4"), Colour::Hex("#CFC6B6"));
    // The slanted joints of the pavement gather in one path, which the single stroke after the
    // loop draws.
    for (double px = 0; px < w; px += 64) {
        cairo_move_to(cr, px, h * 0.56);
        cairo_line_to(cr, px - 30, h * 0.76);
    }
    cairo_set_source_rgba(cr, 0.5, 0.45, 0.4, 0.25);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Vertical(cr, 0, h * 0.76, w, h, Colour::Hex("#6B6F7A"), Colour::Hex("#4E525C"));
    // Dashes of 60 with gaps of 50 along 0.88, the middle of a road that runs from 0.76 to 1.
    for (double dx = 20; dx < w; dx += 110) {
        cairo_rectangle(cr, dx, h * 0.88 - 4, 60, 8);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        cairo_fill(cr);
    }
}

void Beach(cairo_t* cr, Rng& rng, double w, double h) {
    Sky(cr, w, h, 0.48);
    Streaks(cr, rng, w, h * 0.03, h * 0.4, 22, 0.75);
    Sun(cr, w * rng.Uniform(0.6, 0.85), h * 0.13, 40);
    // The sea starts above the end of the sky, which hides the seam, and runs on to 0.68 so that
    // no gap opens behind the sand. With h = 1000 the sand's edge dips to at most 668, and the
    // water reaches 680.
    Vertical(cr, 0, h * 0.44, w, h * 0.68, Colour::Hex("#2FA7C7"), Colour::Hex("#7FE0E0"));
    // Far islands, with their feet at 0.445, just below the horizon at 0.44, so no sky shows under
    // them.
    for (int i = 0; i < 3; ++i) {
        double x = rng.Uniform(0, w), iw = rng.Uniform(120, 260);
        cairo_move_to(cr, x - iw / 2, h * 0.445);
        cairo_curve_to(cr, x - iw / 4, h * 0.4, x + iw / 4, h * 0.39, x + iw / 2, h * 0.445);
        cairo_close_path(cr);
        Shapes::SetColour(cr, Colour::Hex("#5E9E8A"));
        cairo_fill(cr);
    }
    Ripples(cr, rng, w, 70, h * 0.46, h * 0.66, 20, 60, 4, Colour{1, 1, 1}, 0.55, 2.5);
    // The sand must follow the ripples, as it covers those that fall below its edge.
    Shore(cr, rng, w, h, h * 0.7, h * 0.66, 8, 0.9, 0.3, Colour{0.98, 0.91, 0.66},
          Colour{0.91, 0.77, 0.49});
    for (int i = 0; i < 120; ++i)
        Dot(cr, rng.Uniform(0, w), rng.Uniform(h * 0.7, h), rng.Uniform(1, 2.5),
            Colour::Hex("#B08850"), 0.35);
}

void Forest(cairo_t* cr, Rng& rng, double w, double h) {
    Vertical(cr, 0, 0, w, h * 0.6, Colour::Hex("#6FBCE0"), Colour::Hex("#E0F5E9"));
    Streaks(cr, rng, w, h * 0.03, h * 0.3, 26, 0.8);
    // The paler far row stands at 0.5 and the darker near one at 0.55, with its trees 10 pixels
    // shorter, so the far tops still show above it.
    for (int layer = 0; layer < 2; ++layer) {
        Colour c = layer == 0 ? Colour::Hex("#7BAF9A") : Colour::Hex("#4F8C6E");
        // Trees start left of the picture and go on past its right side, so trees cut by the
        // border fill both edges.
        for (double x = rng.Uniform(-30, 0); x < w + 30; x += rng.Uniform(28, 48)) {
            double base = h * (0.5 + 0.05 * layer), th = rng.Uniform(90, 170) - layer * 10;
            cairo_move_to(cr, x - th * 0.22, base);
            cairo_line_to(cr, x, base - th);
            cairo_line_to(cr, x + th * 0.22, base);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, c.r, c.g, c.b);
            cairo_fill(cr);
        }
        // Fills the ground below the row in its own colour. It starts 1 pixel above the feet to
        // leave no seam, and the grass at 0.6 covers its lower end.
        cairo_rectangle(cr, 0, h * (0.5 + 0.05 * layer) - 1, w, h * 0.1);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_fill(cr);
    }
    Vertical(cr, 0, h * 0.6, w, h, Colour::Hex("#77B255"), Colour::Hex("#4C7F35"));
    GrassTufts(cr, rng, w, h, 0.6, Colour::Hex("#2E6B22"), 160);
    // The light comes last, so that it falls across trees and grass alike.
    Shafts(cr, rng, w, 4, h, 70, 120, 220, Colour{1, 1, 0.85});
}

void Space(cairo_t* cr, Rng& rng, double w, double h) {
    Vertical(cr, 0, 0, w, h, Colour::Hex("#0D1240"), Colour::Hex("#2B1B5E"));
    // Large soft clouds of colour. Both stops share one colour and only the alpha falls to 0, so
    // the circle has no visible rim.
    for (int i = 0; i < 5; ++i) {
        double x = rng.Uniform(0, w), y = rng.Uniform(0, h), r = rng.Uniform(120, 260);
        Colour c = Colour::Hsv(rng.Uniform(180, 320), 0.6, 0.8);
        CairoPattern g(cairo_pattern_create_radial(x, y, 0, x, y, r));
        cairo_pattern_add_color_stop_rgba(g.get(), 0, c.r, c.g, c.b, 0.22);
        cairo_pattern_add_color_stop_rgba(g.get(), 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, g.get());
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_fill(cr);
    }
    // Painted after the clouds, so their tint does not dull the stars.
    for (int i = 0; i < 1100; ++i)
        Dot(cr, rng.Uniform(0, w), rng.Uniform(0, h), rng.Uniform(1.0, 2.8), Colour{1, 1, 1},
            rng.Uniform(0.5, 1.0));
    // Far galaxies: tilted rings of light.
    for (int i = 0; i < 7; ++i) {
        double x = rng.Uniform(0, w), y = rng.Uniform(0, h), r = rng.Uniform(30, 70);
        // Each ring is a quarter of `r` smaller than the one before: r = 60 gives half-widths of
        // 60, 45 and 30. The heights are 0.35 of that, which makes the circles look tilted.
        for (int k = 0; k < 3; ++k) {
            Shapes::Ellipse(cr, x, y, r * (1 - k * 0.25), r * 0.35 * (1 - k * 0.25));
            cairo_set_source_rgba(cr, 0.85, 0.8, 1, 0.5);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    }
}

void Kitchen(cairo_t* cr, Rng& rng, double w, double h) {
    Colour tile = Colour::Hsv(rng.Uniform(0, 360), 0.18, 0.97);
    Vertical(cr, 0, 0, w, h * 0.64, tile, tile.Darker(0.08));
    for (double y = 0; y < h * 0.64; y += 48) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    for (double x = 0; x < w; x += 48) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, h * 0.64);
    }
    // One stroke for the whole grid, as separate translucent strokes would show a brighter spot at
    // each crossing.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // A window with a view of the sky.
    double wx = rng.Uniform(w * 0.1, w * 0.6);
    // A frame of 260 by 170 with a pane inset by 12 on each side and a bar over its middle, 127 to
    // 133. Its left edge goes up to 0.6 of the width, so the window fits whole in pictures at
    // least 650 wide.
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
    // Triangular brackets hang from the lower edge of the shelf, so they use the same 0.33 + 12 as
    // its bottom. Moving the shelf means moving these too.
    for (double x = 60; x < w; x += 300) {
        cairo_move_to(cr, x, h * 0.33 + 12);
        cairo_line_to(cr, x, h * 0.33 + 40);
        cairo_line_to(cr, x + 26, h * 0.33 + 12);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.54, 0.35, 0.2);
        cairo_fill(cr);
    }
    // The worktop's edge starts at 0.62 and so covers the end of the tiles at 0.64.
    Vertical(cr, 0, h * 0.62, w, h * 0.68, Colour::Hex("#C8945E"), Colour::Hex("#9C6A3C"));
    Vertical(cr, 0, h * 0.68, w, h, Colour::Hex("#F2E4CF"), Colour::Hex("#D8C3A5"));
    // Cupboard doors 189 wide in steps of 205, which leaves 16 between them. The handle, 26 wide
    // from 90, sits over the door's middle at about 102.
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

// Lit windows in a band of far buildings: silhouettes whose tops step
// between `top` and `base`, each with a grid of small windows, some lit.
void Skyline(cairo_t* cr, Rng& rng, double w, double base, double top, const Colour& c,
             const Colour& lit, double litShare) {
    for (double x = rng.Uniform(-30, 0); x < w;) {
        // A height is 0.3 to 1 times the band, so the tallest buildings just reach `top`. With a
        // base of 500 and a top of 220 they stand 84 to 280 high.
        double bw = rng.Uniform(40, 90), bh = rng.Uniform(0.3, 1.0) * (base - top);
        cairo_rectangle(cr, x, base - bh, bw, bh + 2);
        Shapes::SetColour(cr, c);
        cairo_fill(cr);
        for (double wy = base - bh + 8; wy < base - 8; wy += 14)
            for (double wx = x + 6; wx < x + bw - 8; wx += 12) {
                cairo_rectangle(cr, wx, wy, 5, 7);
                // Each window is drawn by lot on its own, with `litShare` as its chance. Dark ones
                // are slightly lighter than the wall, so the grid still shows.
                Shapes::SetColour(cr, rng.Chance(litShare) ? lit : c.Lighter(0.12));
                cairo_fill(cr);
            }
        x += bw + rng.Uniform(0, 8);
    }
}

// A row of round tree crowns standing on `base`, for far woods and hedges.
void Crowns(cairo_t* cr, Rng& rng, double w, double base, double rMin, double rMax,
            const Colour& c) {
    // The step to the next crown is drawn apart from the radius, so crowns mostly overlap but
    // small ones can leave a gap.
    for (double x = rng.Uniform(-20, 0); x < w + 20; x += rng.Uniform(rMin, rMax) * 1.3) {
        double r = rng.Uniform(rMin, rMax);
        cairo_new_sub_path(cr);
        // The centre lies 0.6 of the radius above `base`: a crown of radius 50 rises 80 pixels
        // above the line and reaches 20 below it.
        cairo_arc(cr, x, base - r * 0.6, r, 0, 2 * kPi);
        Shapes::SetColour(cr, c.Mix(c.Lighter(0.2), rng.Uniform(0, 1)));
        cairo_fill(cr);
    }
    // A thin strip along the foot joins the crowns where a gap was left between them.
    cairo_rectangle(cr, 0, base - 2, w, 6);
    Shapes::SetColour(cr, c);
    cairo_fill(cr);
}

void NightStreet(cairo_t* cr, Rng& rng, double w, double h) {
    Vertical(cr, 0, 0, w, h * 0.6, Colour::Hex("#0B1033"), Colour::Hex("#3A3F7E"));
    for (int i = 0; i < 220; ++i)
        Dot(cr, rng.Uniform(0, w), rng.Uniform(0, h * 0.45), rng.Uniform(0.6, 1.8),
            Colour{1, 1, 0.9}, rng.Uniform(0.3, 0.9));
    // The far, darker row comes first with fewer lit windows; the near row then stands in front of
    // it, with its feet on the pavement's edge at 0.6.
    Skyline(cr, rng, w, h * 0.5, h * 0.22, Colour::Hex("#232850"), Colour::Hex("#FFD66B"), 0.3);
    Skyline(cr, rng, w, h * 0.6, h * 0.4, Colour::Hex("#34386A"), Colour::Hex("#FFE9A8"), 0.45);
    Vertical(cr, 0, h * 0.6, w, h * 0.8, Colour::Hex("#6A6E86"), Colour::Hex("#4F5368"));
    for (double px = 0; px < w; px += 48) {
        cairo_move_to(cr, px, h * 0.6);
        cairo_line_to(cr, px - 24, h * 0.8);
    }
    // Cross joints at 0.64, 0.685, 0.73 and 0.775. They share one path with the slanted ones, so
    // the translucent stroke does not darken where they meet.
    for (double py = h * 0.64; py < h * 0.8; py += h * 0.045) {
        cairo_move_to(cr, 0, py);
        cairo_line_to(cr, w, py);
    }
    cairo_set_source_rgba(cr, 0.1, 0.1, 0.2, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Vertical(cr, 0, h * 0.8, w, h, Colour::Hex("#2C2F3C"), Colour::Hex("#1C1E28"));
    for (double dx = 10; dx < w; dx += 90) {
        cairo_rectangle(cr, dx, h * 0.9 - 3, 50, 6);
        cairo_set_source_rgba(cr, 1, 0.9, 0.5, 0.85);
        cairo_fill(cr);
    }
    // Pools of lamp light, painted last so that they brighten the joints too. They fade to nothing
    // at 90 pixels and may spill over onto the houses or the road.
    for (int i = 0; i < 6; ++i) {
        double x = rng.Uniform(0, w), y = rng.Uniform(h * 0.62, h * 0.78);
        CairoPattern g(cairo_pattern_create_radial(x, y, 0, x, y, 90));
        cairo_pattern_add_color_stop_rgba(g.get(), 0, 1, 0.85, 0.45, 0.25);
        cairo_pattern_add_color_stop_rgba(g.get(), 1, 1, 0.85, 0.45, 0);
        cairo_set_source(cr, g.get());
        cairo_arc(cr, x, y, 90, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

void Reef(cairo_t* cr, Rng& rng, double w, double h) {
    Vertical(cr, 0, 0, w, h * 0.75, Colour::Hex("#0B4F8F"), Colour::Hex("#2BB3C9"));
    Shafts(cr, rng, w, 6, h * 0.75, 50, 80, 160, Colour{1, 1, 1});
    // Far kelp and a far shoal, as dark shapes in the blue.
    for (double x = rng.Uniform(0, 30); x < w; x += rng.Uniform(30, 70)) {
        double top = h * rng.Uniform(0.25, 0.5);
        cairo_move_to(cr, x, h * 0.7);
        for (int i = 1; i <= 10; ++i)
            cairo_line_to(cr, x + 8 * std::sin(i * 1.1 + x), h * 0.7 - (h * 0.7 - top) * i / 10.0);
        cairo_set_source_rgba(cr, 0.05, 0.3, 0.45, 0.55);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 120; ++i) {
        double x = rng.Uniform(0, w), y = rng.Uniform(h * 0.05, h * 0.55), l = rng.Uniform(8, 14);
        // The tail joins the right end of the body, so the whole shoal swims to the left. Body and
        // tail are filled as one shape, which keeps the translucent colour even where they touch.
        Shapes::Ellipse(cr, x, y, l, l * 0.4);
        cairo_move_to(cr, x + l, y);
        cairo_line_to(cr, x + l * 1.5, y - l * 0.35);
        cairo_line_to(cr, x + l * 1.5, y + l * 0.35);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0.06, 0.28, 0.45, 0.5);
        cairo_fill(cr);
    }
    for (int i = 0; i < 160; ++i) {
        double x = rng.Uniform(0, w), y = rng.Uniform(0, h * 0.7), r = rng.Uniform(2, 5);
        Shapes::Ellipse(cr, x, y, r, r);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    // Hills, growth and sand come after kelp, shoal and bubbles and cover whatever lies below the
    // crest, so those stay in the open water.
    Hills(cr, rng, w, h, h * 0.5, 40, Colour::Hex("#1C6E9A"));
    Crowns(cr, rng, w, h * 0.62, 14, 30, Colour::Hex("#2C7FA0"));
    Hills(cr, rng, w, h, h * 0.66, 18, Colour::Hex("#3C93A8"));
    Shore(cr, rng, w, h, h * 0.74, h * 0.72, 6, 0.8, 0.4, Colour::Hex("#F3DFA2"),
          Colour::Hex("#D9B877"));
    Ripples(cr, rng, w, 40, h * 0.76, h, 30, 80, 5, Colour{0.6, 0.45, 0.2}, 0.35, 2);
    for (int i = 0; i < 80; ++i)
        Dot(cr, rng.Uniform(0, w), rng.Uniform(h * 0.75, h), rng.Uniform(1.5, 4),
            Colour::Hex("#A8865A"), 0.5);
}

void Winter(cairo_t* cr, Rng& rng, double w, double h) {
    Vertical(cr, 0, 0, w, h * 0.6, Colour::Hex("#5E93CC"), Colour::Hex("#BFD8F0"));
    Streaks(cr, rng, w, h * 0.03, h * 0.4, 22, 0.6);
    for (int i = 0; i < 4; ++i) {
        double x = rng.Uniform(-100, w), pw = rng.Uniform(220, 380), ph = rng.Uniform(120, 200);
        double base = h * 0.5;
        cairo_move_to(cr, x, base);
        cairo_line_to(cr, x + pw * 0.5, base - ph);
        cairo_line_to(cr, x + pw, base);
        cairo_close_path(cr);
        Shapes::SetColour(cr, Colour::Hex("#9FB4CF"));
        cairo_fill(cr);
        // The cap's outer corners lie on the slopes: at 0.7 of the height a side has come in by
        // 0.35 of the width, 105 pixels for a peak 300 wide. The two lower points make the snow's
        // edge jagged. Changing 0.7 alone would pull the cap off the slopes.
        cairo_move_to(cr, x + pw * 0.35, base - ph * 0.7);
        cairo_line_to(cr, x + pw * 0.5, base - ph);
        cairo_line_to(cr, x + pw * 0.65, base - ph * 0.7);
        cairo_line_to(cr, x + pw * 0.55, base - ph * 0.62);
        cairo_line_to(cr, x + pw * 0.45, base - ph * 0.72);
        cairo_close_path(cr);
        Shapes::SetColour(cr, Colour{1, 1, 1});
        cairo_fill(cr);
    }
    Hills(cr, rng, w, h, h * 0.52, 20, Colour::Hex("#DCE8F5"));
    // A far village: small houses with lit windows along the hill.
    for (double x = rng.Uniform(0, 40); x < w; x += rng.Uniform(50, 110)) {
        // With its roof a house is at most 24 * 1.3 + 6, about 37 pixels wide, and the step is at
        // least 50, so houses never overlap. The white roof juts out 3 pixels on each side.
        double y = h * 0.56, s = rng.Uniform(14, 24);
        cairo_rectangle(cr, x, y - s, s * 1.3, s);
        Shapes::SetColour(cr, Colour::Hex("#8E6E5A"));
        cairo_fill(cr);
        cairo_move_to(cr, x - 3, y - s);
        cairo_line_to(cr, x + s * 0.65, y - s * 1.7);
        cairo_line_to(cr, x + s * 1.3 + 3, y - s);
        cairo_close_path(cr);
        Shapes::SetColour(cr, Colour{1, 1, 1});
        cairo_fill(cr);
        cairo_rectangle(cr, x + s * 0.45, y - s * 0.7, s * 0.35, s * 0.35);
        Shapes::SetColour(cr, Colour::Hex("#FFD66B"));
        cairo_fill(cr);
    }
    Vertical(cr, 0, h * 0.58, w, h, Colour::Hex("#F7FBFF"), Colour::Hex("#CFDDEE"));
    for (int i = 0; i < 14; ++i) {
        double x = rng.Uniform(0, w), y = rng.Uniform(h * 0.62, h);
        cairo_move_to(cr, x, y);
        // One control point lies above the line and one below, which gives a shallow S, 200 long,
        // as a fold in the snow.
        cairo_curve_to(cr, x + 60, y - 10, x + 120, y + 10, x + 200, y - 4);
        cairo_set_source_rgba(cr, 0.55, 0.65, 0.8, 0.4);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    // Flakes cover the whole backdrop, snowy ground included. They belong to the background, so
    // the scene's objects are painted over them.
    for (int i = 0; i < 420; ++i)
        Dot(cr, rng.Uniform(0, w), rng.Uniform(0, h), rng.Uniform(1.5, 3.2), Colour{1, 1, 1}, 0.9);
}

void ToyRoom(cairo_t* cr, Rng& rng, double w, double h) {
    Colour paper = Colour::Hsv(rng.Uniform(0, 360), 0.22, 0.98);
    Vertical(cr, 0, 0, w, h * 0.62, paper, paper.Darker(0.06));
    // A stripe of 14 in each 40 pixels leaves 26 free, and the dots stand in the middle of that,
    // at 27. Odd columns start 24 lower, half the dots' spacing of 48, so the pattern is
    // staggered.
    for (double x = 0; x < w; x += 40) {
        cairo_rectangle(cr, x, 0, 14, h * 0.62);
        Shapes::SetColour(cr, paper.Darker(0.06), 0.7);
        cairo_fill(cr);
        for (double y = 20 + (static_cast<int>(x / 40) % 2) * 24; y < h * 0.6; y += 48)
            Dot(cr, x + 27, y, 4, paper.HueShift(180).Darker(0.1), 0.6);
    }
    double wx = rng.Uniform(w * 0.15, w * 0.6);
    cairo_rectangle(cr, wx, h * 0.05, 220, 150);
    Shapes::SetColour(cr, Colour{0.96, 0.96, 0.94});
    cairo_fill(cr);
    Vertical(cr, wx + 10, h * 0.05 + 10, wx + 210, h * 0.05 + 140, Colour::Hex("#64B5F6"),
             Colour::Hex("#D0F0FF"));
    // Two bars cross over the middle of the pane. They are filled as one path, with the frame's
    // colour.
    cairo_rectangle(cr, wx + 107, h * 0.05 + 10, 6, 130);
    cairo_rectangle(cr, wx + 10, h * 0.05 + 72, 200, 6);
    Shapes::SetColour(cr, Colour{0.96, 0.96, 0.94});
    cairo_fill(cr);
    Vertical(cr, 0, h * 0.3, w, h * 0.3 + 12, Colour::Hex("#E8A35C"), Colour::Hex("#B9753A"));
    // The skirting board covers the end of the wallpaper at 0.62 and any dot that reaches below
    // 0.6.
    Vertical(cr, 0, h * 0.6, w, h * 0.63, Colour{1, 1, 1}, Colour::Hex("#DDD6CC"));
    Vertical(cr, 0, h * 0.63, w, h, Colour::Hex("#D9A066"), Colour::Hex("#B37A45"));
    for (double y = h * 0.63; y < h; y += 26) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
        // Each row of boards draws its own start, so the end joints, 160 apart, do not line up
        // from row to row.
        for (double x = rng.Uniform(0, 120); x < w; x += 160) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x, y + 26);
        }
    }
    cairo_set_source_rgba(cr, 0.4, 0.25, 0.1, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    double rx = rng.Uniform(w * 0.3, w * 0.7);
    // The rug is painted from the largest ellipse to the smallest, 300 by 90 down to 100 by 30,
    // each covering the middle of the last. The reverse order would leave just one colour to see.
    for (int ring = 0; ring < 5; ++ring) {
        Shapes::Ellipse(cr, rx, h * 0.84, 300 - ring * 50, 90 - ring * 15);
        Colour c = ring % 2 == 0 ? Colour::Hex("#EF6C8E") : Colour::Hex("#FFE082");
        Shapes::SetColour(cr, c);
        cairo_fill(cr);
    }
}

void Market(cairo_t* cr, Rng& rng, double w, double h) {
    Sky(cr, w, h, 0.56);
    Streaks(cr, rng, w, h * 0.03, h * 0.4, 22, 0.75);
    Sun(cr, w * rng.Uniform(0.6, 0.9), h * 0.1, 30);
    for (double x = rng.Uniform(-40, 0); x < w;) {
        double bw = rng.Uniform(70, 130), bh = rng.Uniform(h * 0.18, h * 0.34), base = h * 0.56;
        Colour c = Colour::Hsv(rng.Uniform(10, 50), 0.35, 0.92);
        cairo_rectangle(cr, x, base - bh, bw, bh);
        Shapes::SetColour(cr, c);
        cairo_fill(cr);
        // The gable overhangs the walls by 4 pixels and rises by 0.35 of the house's width, 35 for
        // a house 100 wide, so wide houses get high roofs.
        cairo_move_to(cr, x - 4, base - bh);
        cairo_line_to(cr, x + bw * 0.5, base - bh - bw * 0.35);
        cairo_line_to(cr, x + bw + 4, base - bh);
        cairo_close_path(cr);
        Shapes::SetColour(cr, Colour::Hex("#B5523B"));
        cairo_fill(cr);
        // The limits leave room for window and sill: the last row starts more than 30 above the
        // foot and ends, sill included, more than 11 above it.
        for (double wy = base - bh + 14; wy < base - 30; wy += 30)
            for (double wx = x + 12; wx < x + bw - 20; wx += 26) {
                cairo_rectangle(cr, wx, wy, 12, 16);
                Shapes::SetColour(cr, Colour::Hex("#5D7EA8"));
                cairo_fill(cr);
                cairo_rectangle(cr, wx - 2, wy + 16, 16, 3);
                Shapes::SetColour(cr, Colour{1, 1, 1});
                cairo_fill(cr);
            }
        x += bw + rng.Uniform(0, 6);
    }
    Vertical(cr, 0, h * 0.56, w, h, Colour::Hex("#CDBBA0"), Colour::Hex("#A8937A"));
    for (double y = h * 0.57; y < h; y += 22) {
        // Every other row shifts left by half a stone, 18 of 36, so the upright joints do not line
        // up.
        double off = (static_cast<int>(y / 22) % 2) * 18;
        for (double x = -off; x < w; x += 36) {
            // A stone fills 32 by 18 of its 36 by 22 cell. The 4 pixels left between stones show
            // the ground painted before, as joints.
            Shapes::RoundRect(cr, x + 2, y + 2, x + 34, y + 20, 6);
            Shapes::SetColour(
                cr, Colour::Hex("#BBA68A").Mix(Colour::Hex("#D8C8AE"), rng.Uniform(0, 1)));
            cairo_fill(cr);
        }
    }
}

void GardenParty(cairo_t* cr, Rng& rng, double w, double h) {
    Sky(cr, w, h, 0.6);
    Streaks(cr, rng, w, h * 0.03, h * 0.4, 22, 0.75);
    Sun(cr, w * rng.Uniform(0.1, 0.4), h * 0.1, 32);
    Crowns(cr, rng, w, h * 0.5, 26, 50, Colour::Hex("#7DB87A"));
    Crowns(cr, rng, w, h * 0.58, 18, 30, Colour::Hex("#4E9A4F"));
    // Leaves speckle the band from 0.4 to 0.58 before the lawn is painted, so the lawn's edge
    // trims those that hang over.
    for (int i = 0; i < 120; ++i)
        Dot(cr, rng.Uniform(0, w), rng.Uniform(h * 0.4, h * 0.58), rng.Uniform(1.5, 3),
            Colour::Hex("#2E7D32"), 0.6);
    for (int i = 0; i < 8; ++i) {
        double x0 = w * i / 8.0;
        cairo_move_to(cr, x0, h * 0.58);
        cairo_line_to(cr, x0 + w / 8.0, h * 0.58);
        // The mown stripes fan out towards the viewer: the bottom edge is the top edge stretched
        // 1.6 times about the middle of the picture. With w = 1000 the stripe from 250 to 375 ends
        // at 100 to 300. The outer stripes run past both sides, so no corner stays bare.
        cairo_line_to(cr, x0 * 1.6 - w * 0.3 + w / 8.0 * 1.6, h);
        cairo_line_to(cr, x0 * 1.6 - w * 0.3, h);
        cairo_close_path(cr);
        Shapes::SetColour(cr, i % 2 == 0 ? Colour::Hex("#8BCB63") : Colour::Hex("#7BBE55"));
        cairo_fill(cr);
    }
    GrassTufts(cr, rng, w, h, 0.58, Colour::Hex("#3E8E2A"), 120);
    for (int i = 0; i < 70; ++i)
        Dot(cr, rng.Uniform(0, w), rng.Uniform(h * 0.6, h), rng.Uniform(1.5, 3),
            rng.Chance(0.5) ? Colour::Hex("#FFFFFF") : Colour::Hex("#F8BBD0"), 0.85);
}

}  // namespace

// The value counts from 0 at the top to 1 at the bottom. It repeats numbers from the painters
// above, such as the market's 0.56, or lies slightly inside their ground, so a painter and its
// entry here must change together. Space returns 1 as it has no ground; meadow and forest take the
// default.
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
        case Theme::Reef:
            return 0.72;
        case Theme::Market:
            return 0.56;
        case Theme::ToyRoom:
            return 0.63;
        case Theme::NightStreet:
        case Theme::Winter:
        case Theme::GardenParty:
            return 0.6;
        default:
            return 0.62;
    }
}

void ThemePainter::PaintBackground(cairo_t* cr, const Scene& scene) {
    // A fresh generator for each call makes the backdrop depend on the scene alone, not on what
    // was painted before. The picture's size counts as well, since many loops draw until they
    // reach the right edge.
    Rng rng(scene.backgroundSeed);
    double w = scene.width, h = scene.height;
    // The painters change source and line width freely; save and restore keep that from the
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
        case Theme::NightStreet:
            NightStreet(cr, rng, w, h);
            break;
        case Theme::Reef:
            Reef(cr, rng, w, h);
            break;
        case Theme::Winter:
            Winter(cr, rng, w, h);
            break;
        case Theme::ToyRoom:
            ToyRoom(cr, rng, w, h);
            break;
        case Theme::Market:
            Market(cr, rng, w, h);
            break;
        case Theme::GardenParty:
            GardenParty(cr, rng, w, h);
            break;
    }
    cairo_restore(cr);
}

void ThemePainter::PaintDusk(cairo_t* cr, const Scene& scene) {
    if (!scene.dusk) return;
    // The gradient spans the whole scene even when the caller has set a clip, so a repainted
    // region gets the tint that belongs to its height. The tint is translucent, so it must be laid
    // over freshly painted pixels once; a second pass would deepen it.
    CairoPattern p(cairo_pattern_create_linear(0, 0, 0, scene.height));
    cairo_pattern_add_color_stop_rgba(p.get(), 0, 1.0, 0.45, 0.25, 0.28);
    cairo_pattern_add_color_stop_rgba(p.get(), 1, 0.35, 0.15, 0.45, 0.22);
    cairo_rectangle(cr, 0, 0, scene.width, scene.height);
    cairo_set_source(cr, p.get());
    cairo_fill(cr);
}

}  // namespace twinsight::studio
