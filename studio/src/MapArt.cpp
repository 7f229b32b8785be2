/*
 * Draws the sprites of the map with cairo and lists them as entries of name, pixel size and
 * painter. Island painters work in one shared drawing space and reach the caller through Island(),
 * which scales that space to the sprite, while the small pieces size themselves from the width and
 * height they are given. In a painter the order of calls is the depth order: rock first, then the
 * top face, then the scenery, with later fills covering earlier ones. The shape helpers add to
 * cairo's current path and Fill, Flat or Stroke uses it up, so a shape has to be painted before
 * one of another colour is begun. MapArt::Entries() is the way in; it runs no painter itself but
 * hands them out to be run later.
 */
#include "MapArt.h"

#include <cmath>
#include <string>

#include "CairoDeleter.h"
#include "Colour.h"
#include "Shapes.h"

namespace twinsight::studio {

namespace {

constexpr double kPi = Shapes::kPi;
// Islands are painted in a 640 × 512 space and scaled to the sprite.
constexpr double kIslandW = 640, kIslandH = 512;
// The top face of every island: an ellipse seen slightly from above.
constexpr double kTopX = 320, kTopY = 250, kTopRx = 282, kTopRy = 74;
// How thick the top layer's edge is below the face.
constexpr double kLip = 22;

// These colours are shared, so a change to one shows in several sprites: kGold, for example,
// colours the lighthouse lamp, the flower centres, the trophy and the chest's stars. Colours that
// belong to a single picture are made inside its painter.
const Colour kWhite{1, 1, 1};
const Colour kInk = Colour::Hex("#2C3350");
const Colour kGold = Colour::Hex("#FFC83D");
const Colour kCherry = Colour::Hex("#E5304A");
const Colour kSky = Colour::Hex("#55A9FF");
const Colour kLime = Colour::Hex("#C3FF74");

// Paints the current path with shading that runs from y0 to y1, in the units of the transform in
// force. Callers pass the shape's own top and bottom, or close to them, so whoever moves or
// resizes a shape has to move these two numbers with it.
void Fill(cairo_t* cr, const Colour& c, double y0, double y1, double line = 3) {
    // The join has to be set before the path is painted. Round joins keep sharp corners, such as
    // pine tips and star points, from growing long mitred spikes in the outline.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Shapes::ShadedFill(cr, c, y0, y1, {0.28, 0.16, line, 0.45});
}

// Fills the current path in one plain colour. Shapes gathered in one path are filled in a single
// pass, so with alpha below 1 their overlaps do not turn denser; shapes filled one by one do build
// up where they overlap.
void Flat(cairo_t* cr, const Colour& c, double alpha = 1) {
    Shapes::SetColour(cr, c, alpha);
    cairo_fill(cr);
}

// Adds a circle to the path without painting it. The new sub-path matters because cairo_arc
// otherwise draws a straight line from the current point to the start of the arc, which would link
// circles that are gathered in one path.
void Circle(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

// Strokes the current path with round ends. The width is in user units at the time of the call, so
// it shrinks with the island scale: a width of 4 on an island 516 pixels wide comes out at about
// 3.2 pixels.
void Stroke(cairo_t* cr, const Colour& c, double width, double alpha = 1) {
    Shapes::SetColour(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// The rocky cone under the top face, with strata and a few stones.
void Underside(cairo_t* cr, const Colour& rock, double depth) {
    const double bottom = kTopY + depth;
    // The outline starts and ends at the face's full width, 6 below its centre line, so the
    // straight closing edge lies hidden once TopFace is painted over it. The jagged tip keeps its
    // x positions and only its heights follow depth: the lowest point is y 474 for a depth of 220
    // and 484 for 230, which still fits in the 512 high space.
    cairo_move_to(cr, kTopX - kTopRx, kTopY + 6);
    cairo_curve_to(cr, 70, kTopY + depth * 0.5, 170, kTopY + depth * 0.7, 230, bottom - 40);
    cairo_line_to(cr, 262, bottom - 10);
    cairo_line_to(cr, 290, bottom - 28);
    cairo_line_to(cr, 322, bottom + 4);
    cairo_line_to(cr, 352, bottom - 30);
    cairo_line_to(cr, 384, bottom - 14);
    cairo_curve_to(cr, 470, kTopY + depth * 0.66, 570, kTopY + depth * 0.45, kTopX + kTopRx,
                   kTopY + 6);
    cairo_close_path(cr);
    Fill(cr, rock, kTopY, bottom, 4);
    // Strata.
    for (int i = 1; i <= 3; ++i) {
        // The lines get shorter as they go down, to follow the narrowing cone. With a depth of 220
        // the first lies at y 299.6 and reaches 220 to each side, the third at y 378.8 and reaches
        // 96.
        const double y = kTopY + depth * 0.18 * i + 10;
        const double half = kTopRx * (1.0 - 0.22 * i);
        cairo_move_to(cr, kTopX - half, y);
        cairo_curve_to(cr, kTopX - half * 0.4, y + 16, kTopX + half * 0.4, y + 8, kTopX + half, y);
        Stroke(cr, rock.Darker(0.3), 3, 0.5);
    }
    for (auto [x, y, r] : {std::tuple{200.0, kTopY + depth * 0.32, 14.0},
                           std::tuple{420.0, kTopY + depth * 0.42, 11.0},
                           std::tuple{300.0, kTopY + depth * 0.62, 9.0}}) {
        Shapes::Ellipse(cr, x, y, r * 1.3, r);
        Fill(cr, rock.Lighter(0.18), y - r, y + r, 2);
    }
}

// The top layer: its edge band and the face, in `top` with `edge` below.
void TopFace(cairo_t* cr, const Colour& top, const Colour& edge) {
    // The edge is the face's own ellipse moved down by kLip, so its lowest point is 250 + 22 + 74
    // = 346, the same value the shading ends at.
    Shapes::Ellipse(cr, kTopX, kTopY + kLip, kTopRx, kTopRy);
    Fill(cr, edge, kTopY, kTopY + kTopRy + kLip, 4);
    // Two shifted ellipses leave a notch at the far left and right. This rectangle joins their
    // widest points, and it has to come before the face because it also covers part of the face's
    // area.
    cairo_rectangle(cr, kTopX - kTopRx, kTopY, 2 * kTopRx, kLip);
    Flat(cr, edge);
    Shapes::Ellipse(cr, kTopX, kTopY, kTopRx, kTopRy);
    Fill(cr, top, kTopY - kTopRy, kTopY + kTopRy, 4);
    // A soft light on the far half of the face.
    Shapes::Ellipse(cr, kTopX - 30, kTopY - 22, kTopRx * 0.72, kTopRy * 0.5);
    Flat(cr, kWhite, 0.14);
}

// A whole floating island base: rock below, the face on top.
void Base(cairo_t* cr, const Colour& top, const Colour& edge, const Colour& rock,
          double depth = 220) {
    // The rock goes first so that the face hides its upper edge. Painters that need something in
    // front of the rock but behind the face, such as icicles or vines, call Underside and TopFace
    // themselves and draw it in between.
    Underside(cr, rock, depth);
    TopFace(cr, top, edge);
}

// Small floating stones beside the island.
void Pebbles(cairo_t* cr, const Colour& rock, const Colour& top) {
    for (auto [x, y, s] : {std::tuple{56.0, 372.0, 1.0}, std::tuple{594.0, 336.0, 0.75}}) {
        cairo_move_to(cr, x - 26 * s, y);
        cairo_line_to(cr, x + 26 * s, y);
        cairo_line_to(cr, x + 4 * s, y + 34 * s);
        cairo_close_path(cr);
        Fill(cr, rock, y, y + 34 * s, 3);
        // The cap is slightly wider than the stone, 54 against 52 at a scale of 1, so it covers
        // the straight top edge of the triangle.
        Shapes::Ellipse(cr, x, y, 27 * s, 9 * s);
        Fill(cr, top, y - 9 * s, y + 9 * s, 3);
    }
}

void RoundTree(cairo_t* cr, double x, double base, double r, const Colour& leaves) {
    cairo_rectangle(cr, x - r * 0.16, base - r * 1.2, r * 0.32, r * 1.2);
    Fill(cr, Colour::Hex("#8D5A3B"), base - r * 1.2, base);
    Circle(cr, x, base - r * 1.55, r);
    Fill(cr, leaves, base - r * 2.55, base - r * 0.55);
    Circle(cr, x - r * 0.35, base - r * 1.85, r * 0.28);
    Flat(cr, kWhite, 0.25);
}

void Pine(cairo_t* cr, double x, double base, double h, const Colour& green, bool snow) {
    cairo_rectangle(cr, x - h * 0.05, base - h * 0.18, h * 0.1, h * 0.18);
    Fill(cr, Colour::Hex("#7A4E33"), base - h * 0.2, base);
    for (int tier = 0; tier < 3; ++tier) {
        // Each tier sits 0.27 h higher and is narrower than the one before, and overlaps its tip.
        // For h = 110 the lowest tier peaks 60.5 above the ground while the second begins at 42.9.
        // The top tier ends at 1.09 h, so a tree stands a little taller than the h it is given.
        const double top = base - h * (0.45 + 0.27 * tier);
        const double bottom = base - h * (0.12 + 0.27 * tier);
        const double half = h * (0.34 - 0.07 * tier);
        cairo_move_to(cr, x, top - h * 0.1);
        cairo_line_to(cr, x + half, bottom);
        cairo_line_to(cr, x - half, bottom);
        cairo_close_path(cr);
        Fill(cr, green, top, bottom);
        if (snow) {
            // The snow ends halfway down the tier, where the tier's half width is about 0.50 of
            // `half`; the factor 0.45 therefore leaves a green rim on both sides. It is painted
            // inside the loop so that the next tier covers its tip; after the loop it would lie on
            // top of the tiers above.
            cairo_move_to(cr, x, top - h * 0.1);
            cairo_line_to(cr, x + half * 0.45, top + (bottom - top) * 0.35);
            cairo_line_to(cr, x - half * 0.45, top + (bottom - top) * 0.35);
            cairo_close_path(cr);
            Flat(cr, kWhite);
        }
    }
}

// `lean` is how far the top stands to the side of the foot, and a negative value leans left. The
// trunk narrows from 14 wide at the ground to 9 at the crown.
void Palm(cairo_t* cr, double x, double base, double h, double lean) {
    cairo_move_to(cr, x - 6, base);
    cairo_curve_to(cr, x - 4, base - h * 0.5, x + lean * 0.6, base - h * 0.8, x + lean, base - h);
    cairo_line_to(cr, x + lean + 9, base - h + 4);
    cairo_curve_to(cr, x + lean * 0.6 + 10, base - h * 0.8, x + 8, base - h * 0.5, x + 8, base);
    cairo_close_path(cr);
    Fill(cr, Colour::Hex("#B07A4A"), base - h, base);
    const double cx = x + lean + 4, cy = base - h;
    for (int i = 0; i < 6; ++i) {
        // The six angles run from 1.05 π to 1.95 π, which is the upper half turn because y grows
        // downwards, so the leaves fan out from left to right. The extra h * 0.16 in ey makes them
        // droop: with h = 150 the first leaf's tip ends about 16 below the crown, while the middle
        // ones still rise above it.
        const double a = kPi * (1.05 + 0.18 * i);
        const double ex = cx + std::cos(a) * h * 0.55, ey = cy + std::sin(a) * h * 0.32 + h * 0.16;
        cairo_move_to(cr, cx, cy);
        cairo_curve_to(cr, cx + std::cos(a) * h * 0.3, cy - h * 0.22, ex, ey - h * 0.08, ex, ey);
        cairo_curve_to(cr, ex - std::cos(a) * 8, ey + 10, cx + std::cos(a) * h * 0.2, cy - h * 0.05,
                       cx, cy + 4);
        cairo_close_path(cr);
        Fill(cr, Colour::Hex("#3FB950"), cy - h * 0.3, cy + h * 0.3, 2.5);
    }
    // Both nuts share one path and are painted after the leaves, so that they hang in front of the
    // crown.
    Circle(cr, cx - 4, cy + 6, 6);
    Circle(cr, cx + 7, cy + 8, 6);
    Fill(cr, Colour::Hex("#8D5A3B"), cy, cy + 14, 2);
}

void Flowers(cairo_t* cr, std::initializer_list<std::pair<double, double>> at, const Colour& c) {
    for (auto [x, y] : at) {
        for (int p = 0; p < 5; ++p) {
            // The petals stand 72 degrees apart on a circle of radius 5, which puts neighbours
            // about 5.9 apart. With a radius of 4.2 they overlap, and the single fill after the
            // loop merges them into one bloom. The centre follows in its own colour.
            const double a = p * 2 * kPi / 5;
            Circle(cr, x + std::cos(a) * 5, y + std::sin(a) * 5, 4.2);
        }
        Flat(cr, c);
        Circle(cr, x, y, 3);
        Flat(cr, kGold);
    }
}

// --- Island 0: the beach with its lighthouse --------------------------------
void PaintBeach(cairo_t* cr) {
    const Colour sand = Colour::Hex("#FFE3A3");
    Base(cr, sand, Colour::Hex("#E9B86A"), Colour::Hex("#C98E5A"));
    Pebbles(cr, Colour::Hex("#C98E5A"), sand);
    // The lagoon.
    Shapes::Ellipse(cr, 430, 270, 100, 34);
    Fill(cr, Colour::Hex("#2EC4D6"), 236, 304, 3);
    Shapes::Ellipse(cr, 420, 264, 66, 16);
    Flat(cr, kWhite, 0.35);
    // Lighthouse: striped tower, gallery and lamp.
    const double lx = 200, lb = 262;
    cairo_move_to(cr, lx - 30, lb);
    cairo_line_to(cr, lx - 18, lb - 150);
    cairo_line_to(cr, lx + 18, lb - 150);
    cairo_line_to(cr, lx + 30, lb);
    cairo_close_path(cr);
    Fill(cr, kWhite, lb - 150, lb);
    for (int band = 0; band < 3; ++band) {
        // Stripes and gaps are both 24 high, starting 24 above the ground. The half widths repeat
        // the tower's taper, from 30 to 18 over a height of 150: the lowest stripe goes from 28.08
        // to 26.16. If the tower changes its size, the 12 and 150 here have to change too, or the
        // stripes will leave its sides.
        const double y0 = lb - 24 - band * 48, y1 = y0 - 24;
        const double w0 = 30 - (lb - y0) * 12 / 150, w1 = 30 - (lb - y1) * 12 / 150;
        cairo_move_to(cr, lx - w0, y0);
        cairo_line_to(cr, lx - w1, y1);
        cairo_line_to(cr, lx + w1, y1);
        cairo_line_to(cr, lx + w0, y0);
        cairo_close_path(cr);
        Fill(cr, kCherry, y1, y0, 2);
    }
    Shapes::RoundRect(cr, lx - 28, lb - 164, lx + 28, lb - 150, 4);
    Fill(cr, kInk.Lighter(0.3), lb - 164, lb - 150, 2);
    Shapes::RoundRect(cr, lx - 14, lb - 196, lx + 14, lb - 164, 5);
    Fill(cr, kGold, lb - 196, lb - 164, 2);
    cairo_move_to(cr, lx - 18, lb - 196);
    cairo_line_to(cr, lx, lb - 218);
    cairo_line_to(cr, lx + 18, lb - 196);
    cairo_close_path(cr);
    Fill(cr, kCherry, lb - 218, lb - 196, 2);
    // Its beam.
    cairo_move_to(cr, lx + 14, lb - 184);
    cairo_line_to(cr, lx + 150, lb - 226);
    cairo_line_to(cr, lx + 150, lb - 150);
    cairo_close_path(cr);
    // The gradient runs along x alone, so both its y values are 0. It spans the same x range as
    // the beam and fades to zero alpha at the far end, which leaves no visible edge there.
    // cairo_set_source takes its own reference to the pattern, and CairoPattern keeps the local
    // one.
    CairoPattern beam(cairo_pattern_create_linear(lx + 14, 0, lx + 150, 0));
    cairo_pattern_add_color_stop_rgba(beam.get(), 0, 1, 0.95, 0.69, 0.7);
    cairo_pattern_add_color_stop_rgba(beam.get(), 1, 1, 0.95, 0.69, 0);
    cairo_set_source(cr, beam.get());
    cairo_fill(cr);
    Palm(cr, 470, 250, 150, 26);
    Palm(cr, 530, 272, 110, -20);
    // A striped sunshade and a starfish.
    cairo_move_to(cr, 318, 292);
    cairo_line_to(cr, 326, 212);
    Stroke(cr, kInk, 4);
    // The canopy is painted after the pole and hides its top: the pole ends at y 212, the canopy's
    // lower edge is at 222.
    cairo_move_to(cr, 274, 222);
    cairo_curve_to(cr, 290, 184, 362, 184, 378, 222);
    cairo_close_path(cr);
    Fill(cr, Colour::Hex("#FF8A5B"), 190, 222);
    Shapes::Star(cr, 110, 268, 16, 7);
    Fill(cr, Colour::Hex("#FF7A7A"), 252, 284, 2);
}

// --- Island 1: the farm hills with a windmill --------------------------------
void PaintValley(cairo_t* cr) {
    const Colour grass = Colour::Hex("#7ED957");
    Base(cr, grass, Colour::Hex("#4CA83A"), Colour::Hex("#9C6B45"));
    Pebbles(cr, Colour::Hex("#9C6B45"), grass);
    // Rolling hills on the face.
    cairo_move_to(cr, 60, 262);
    cairo_curve_to(cr, 120, 190, 210, 190, 280, 250);
    cairo_curve_to(cr, 330, 200, 430, 196, 520, 256);
    cairo_curve_to(cr, 470, 300, 140, 300, 60, 262);
    cairo_close_path(cr);
    Fill(cr, grass.Darker(0.08), 190, 300, 3);
    // Windmill: tower, cap and four sails.
    const double mx = 230, mb = 250;
    cairo_move_to(cr, mx - 34, mb);
    cairo_line_to(cr, mx - 22, mb - 130);
    cairo_line_to(cr, mx + 22, mb - 130);
    cairo_line_to(cr, mx + 34, mb);
    cairo_close_path(cr);
    Fill(cr, Colour::Hex("#FFF6E5"), mb - 130, mb);
    Shapes::RoundRect(cr, mx - 10, mb - 40, mx + 10, mb, 8);
    Fill(cr, Colour::Hex("#8D5A3B"), mb - 40, mb, 2);
    cairo_move_to(cr, mx - 30, mb - 128);
    cairo_line_to(cr, mx, mb - 162);
    cairo_line_to(cr, mx + 30, mb - 128);
    cairo_close_path(cr);
    Fill(cr, kCherry, mb - 162, mb - 128);
    const double hx = mx, hy = mb - 128;
    for (int s = 0; s < 4; ++s) {
        // Starting at 45 degrees makes the sails stand as an X instead of a cross.
        const double a = kPi / 4 + s * kPi / 2;
        // Each sail is drawn along the x axis in a frame placed at the hub and turned by a. The
        // save and restore keep the turns from adding up, and the painting is done before the
        // restore so that the shading runs across the turned sail.
        cairo_save(cr);
        cairo_translate(cr, hx, hy);
        cairo_rotate(cr, a);
        cairo_rectangle(cr, 6, -12, 92, 24);
        Fill(cr, Colour::Hex("#FFFFFF"), -12, 12, 2.5);
        for (int k = 1; k < 4; ++k) {
            // The slats lie at 29, 52 and 75, which divides the 92 long sail into four parts of
            // 23.
            cairo_move_to(cr, 6 + k * 23, -12);
            cairo_line_to(cr, 6 + k * 23, 12);
        }
        Stroke(cr, Colour::Hex("#C9B79C"), 2);
        cairo_restore(cr);
    }
    // The hub comes last because its radius of 9 has to cover the inner ends of the sails, which
    // begin 6 from the centre.
    Circle(cr, hx, hy, 9);
    Fill(cr, kInk.Lighter(0.2), hy - 9, hy + 9, 2);
    // Red barn.
    const double bx = 420, bb = 268;
    cairo_move_to(cr, bx - 56, bb);
    cairo_line_to(cr, bx - 56, bb - 58);
    cairo_line_to(cr, bx, bb - 96);
    cairo_line_to(cr, bx + 56, bb - 58);
    cairo_line_to(cr, bx + 56, bb);
    cairo_close_path(cr);
    Fill(cr, Colour::Hex("#D9483B"), bb - 96, bb);
    Shapes::RoundRect(cr, bx - 20, bb - 46, bx + 20, bb, 3);
    Fill(cr, kWhite, bb - 46, bb, 2);
    cairo_move_to(cr, bx - 20, bb - 46);
    cairo_line_to(cr, bx + 20, bb);
    // The second move starts a new line, so that the two diagonals form a cross without a stroke
    // linking them.
    cairo_move_to(cr, bx + 20, bb - 46);
    cairo_line_to(cr, bx - 20, bb);
    Stroke(cr, Colour::Hex("#D9483B").Darker(0.2), 3);
    // Fence, trees, sheep.
    for (int i = 0; i < 6; ++i) {
        // The posts climb 3 for every 18 to the right, and the rail below follows nearly the same
        // slope. Nothing is painted in this loop; the Stroke after the rail draws posts and rail
        // together.
        cairo_move_to(cr, 470 + i * 18, 292 - i * 3);
        cairo_line_to(cr, 470 + i * 18, 270 - i * 3);
    }
    cairo_move_to(cr, 466, 278);
    cairo_line_to(cr, 564, 263);
    Stroke(cr, Colour::Hex("#B07A4A"), 4);
    RoundTree(cr, 110, 262, 30, Colour::Hex("#3FA34D"));
    RoundTree(cr, 540, 240, 24, Colour::Hex("#56B85B"));
    for (auto [x, y] : {std::pair{150.0, 296.0}, std::pair{320.0, 300.0}}) {
        // Four overlapping circles are gathered in one path to make a single woolly body. The
        // shading range is their real extent: 7 + 11 = 18 above y and 4 + 11 = 15 below it.
        for (auto [dx, dy] : {std::pair{-10.0, 0.0}, std::pair{0.0, -7.0}, std::pair{10.0, 0.0},
                              std::pair{0.0, 4.0}})
            Circle(cr, x + dx, y + dy, 11);
        Fill(cr, kWhite, y - 18, y + 15, 2);
        Shapes::Ellipse(cr, x + 17, y - 2, 7, 6);
        Flat(cr, kInk);
    }
    Flowers(cr, {{90, 240}, {360, 232}, {500, 300}}, Colour::Hex("#FF8FC8"));
}

// --- Island 2: the candy shore -------------------------------------------------
void PaintCandy(cairo_t* cr) {
    const Colour frosting = Colour::Hex("#FFB3D9");
    const Colour chocolate = Colour::Hex("#7B4A2E");
    Underside(cr, chocolate, 210);
    // Sprinkles on the chocolate.
    const char* sprinkles[] = {"#FFE066", "#8FDCFF", "#C3FF74", "#FFFFFF", "#FF6B9A"};
    for (int i = 0; i < 22; ++i) {
        // The remainders scatter the sprinkles without a random source, so the picture comes out
        // the same on every run. x stays within 130 to 509 and y within 290 to 399; for i = 6 they
        // are 176 and 292.
        const double x = 130 + (i * 71) % 380, y = 290 + (i * 37) % 110;
        const double a = i * 0.9;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + std::cos(a) * 10, y + std::sin(a) * 10);
        Stroke(cr, Colour::Hex(sprinkles[i % 5]), 4);
    }
    // The top layer follows the sprinkles so that it covers those lying high on the rock, behind
    // its edge.
    TopFace(cr, frosting, Colour::Hex("#F47FB8"));
    // Frosting drips over the edge.
    for (int i = 0; i < 9; ++i) {
        const double x = 70 + i * 62, len = 18 + (i * 13) % 26;
        // Finds the front rim of the lowered edge ellipse at this x, less 6 so that the drip
        // starts inside the band. Near the middle, at x = 318, y is about 340; at x = 70 it is
        // about 300. The max keeps sqrt from getting a negative number should an x ever lie
        // outside the ellipse; the present ones, 70 to 566, are all inside.
        const double y = kTopY + kLip +
                         kTopRy * std::sqrt(std::max(0.0, 1 - std::pow((x - kTopX) / kTopRx, 2))) -
                         6;
        // The drips are flat and in the same colour that TopFace was given for the edge, so they
        // run into the band without an outline. Since 13 * i modulo 26 is 0 or 13, short drips of
        // 18 and long ones of 31 take turns.
        Shapes::RoundRect(cr, x - 9, y - 10, x + 9, y + len, 9);
        Flat(cr, Colour::Hex("#F47FB8"));
    }
    Pebbles(cr, chocolate, frosting);
    // Gingerbread house.
    const double gx = 300, gb = 246;
    Shapes::RoundRect(cr, gx - 64, gb - 74, gx + 64, gb, 8);
    Fill(cr, Colour::Hex("#C98447"), gb - 74, gb);
    cairo_move_to(cr, gx - 80, gb - 66);
    cairo_line_to(cr, gx, gb - 128);
    cairo_line_to(cr, gx + 80, gb - 66);
    cairo_close_path(cr);
    Fill(cr, kWhite, gb - 128, gb - 66);
    for (int i = 0; i < 5; ++i) Circle(cr, gx - 56 + i * 28, gb - 70, 6);
    Flat(cr, Colour::Hex("#FF6B9A"));
    Shapes::RoundRect(cr, gx - 16, gb - 44, gx + 16, gb, 14);
    Fill(cr, Colour::Hex("#7B4A2E"), gb - 44, gb, 2);
    Circle(cr, gx - 42, gb - 42, 11);
    Circle(cr, gx + 42, gb - 42, 11);
    Fill(cr, Colour::Hex("#8FDCFF"), gb - 53, gb - 31, 2);
    // Lollipops.
    for (auto [x, base, r, c] :
         {std::tuple{150.0, 270.0, 30.0, "#FF6B6B"}, std::tuple{470.0, 262.0, 36.0, "#7B6CF6"}}) {
        cairo_rectangle(cr, x - 4, base - r * 3, 8, r * 3);
        Fill(cr, kWhite, base - r * 3, base, 2);
        Circle(cr, x, base - r * 3.4, r);
        Fill(cr, Colour::Hex(c), base - r * 4.4, base - r * 2.4);
        // The swirl makes two turns while its radius grows evenly from 0 to almost r. At t = 2 π,
        // after one turn, it has reached r / 2. Steps of 0.2 radians are short enough for the
        // straight pieces to look round.
        cairo_move_to(cr, x, base - r * 3.4);
        for (double t = 0; t < 4 * kPi; t += 0.2)
            cairo_line_to(cr, x + std::cos(t) * r * t / (4 * kPi),
                          base - r * 3.4 + std::sin(t) * r * t / (4 * kPi));
        Stroke(cr, kWhite, 4, 0.85);
    }
    // Candy cane.
    cairo_move_to(cr, 540, 286);
    cairo_line_to(cr, 540, 196);
    // The negative direction is what takes the hook over the top. From angle 0 at the right,
    // cairo_arc would pass through the bottom instead, because y grows downwards.
    cairo_arc_negative(cr, 522, 196, 18, 0, kPi);
    Stroke(cr, kWhite, 14);
    for (int i = 0; i < 5; ++i) {
        cairo_move_to(cr, 534, 280 - i * 18);
        cairo_line_to(cr, 546, 272 - i * 18);
    }
    Stroke(cr, kCherry, 6);
    // A cupcake.
    cairo_move_to(cr, 382, 300);
    cairo_line_to(cr, 374, 272);
    cairo_line_to(cr, 426, 272);
    cairo_line_to(cr, 418, 300);
    cairo_close_path(cr);
    Fill(cr, Colour::Hex("#8FDCFF"), 272, 300, 2);
    Circle(cr, 400, 264, 24);
    Fill(cr, kWhite, 240, 288, 2);
    Circle(cr, 400, 238, 7);
    Flat(cr, kCherry);
}

// --- Island 3: the snowy peaks -----------------------------------------------
void Mountain(cairo_t* cr, double x, double base, double w, double h, const Colour& rock) {
    // Draws a triangle with its foot on `base` and a snow cap on its peak. Callers paint the
    // ranges from the highest foot line to the lowest, so that the nearer mountains overlap the
    // farther ones.
    cairo_move_to(cr, x - w / 2, base);
    cairo_line_to(cr, x, base - h);
    cairo_line_to(cr, x + w / 2, base);
    cairo_close_path(cr);
    Fill(cr, rock, base - h, base, 3);
    // The cap's outer corners lie exactly on the slopes: at 0.64 of the height the mountain's half
    // width is (1 - 0.64) * w / 2 = 0.18 w. These two factors have to change together. The three
    // points between them form the ragged lower edge.
    cairo_move_to(cr, x - w * 0.18, base - h * 0.64);
    cairo_line_to(cr, x, base - h);
    cairo_line_to(cr, x + w * 0.18, base - h * 0.64);
    cairo_line_to(cr, x + w * 0.08, base - h * 0.58);
    cairo_line_to(cr, x, base - h * 0.66);
    cairo_line_to(cr, x - w * 0.08, base - h * 0.56);
    cairo_close_path(cr);
    Fill(cr, kWhite, base - h, base - h * 0.55, 2);
}

void PaintSnow(cairo_t* cr) {
    const Colour snow = Colour::Hex("#F4FAFF");
    const Colour rock = Colour::Hex("#7C8DB5");
    Underside(cr, rock, 220);
    // Icicles under the lip.
    for (int i = 0; i < 10; ++i) {
        const double x = 80 + i * 53;
        // This is the front rim of the edge, less 4. Unlike the candy drips, the icicles are
        // painted before TopFace, so the edge band covers their flat upper ends and they seem to
        // grow from behind it.
        const double y = kTopY + kLip +
                         kTopRy * std::sqrt(std::max(0.0, 1 - std::pow((x - kTopX) / kTopRx, 2))) -
                         4;
        // Lengths vary between 20 and 49 in a repeatable pattern.
        const double len = 20 + (i * 17) % 30;
        cairo_move_to(cr, x - 8, y);
        cairo_line_to(cr, x, y + len);
        cairo_line_to(cr, x + 8, y);
        cairo_close_path(cr);
        Fill(cr, Colour::Hex("#BDEBFF"), y, y + len, 2);
    }
    TopFace(cr, snow, Colour::Hex("#BFD9F2"));
    Pebbles(cr, rock, snow);
    Mountain(cr, 250, 244, 250, 200, Colour::Hex("#8E9CC4"));
    Mountain(cr, 370, 250, 200, 150, Colour::Hex("#A3AFD3"));
    Mountain(cr, 150, 258, 150, 100, Colour::Hex("#9AA8CF"));
    Pine(cr, 470, 266, 110, Colour::Hex("#2F8F6B"), true);
    Pine(cr, 530, 282, 80, Colour::Hex("#2F8F6B"), true);
    Pine(cr, 96, 288, 70, Colour::Hex("#2F8F6B"), true);
    // Igloo.
    cairo_move_to(cr, 300, 300);
    // The arc from π to 2 π passes over the top and gives the upper half of a circle. The move
    // before it goes to the arc's own starting point, so no extra line appears; the doorway below
    // is built the same way.
    cairo_arc(cr, 340, 300, 40, kPi, 2 * kPi);
    cairo_close_path(cr);
    Fill(cr, kWhite, 260, 300);
    cairo_move_to(cr, 304, 282);
    cairo_line_to(cr, 376, 282);
    cairo_move_to(cr, 312, 270);
    cairo_line_to(cr, 368, 270);
    Stroke(cr, Colour::Hex("#BFD9F2"), 2);
    cairo_move_to(cr, 326, 300);
    cairo_arc(cr, 340, 300, 14, kPi, 2 * kPi);
    cairo_close_path(cr);
    Flat(cr, Colour::Hex("#41557F"));
    // Snowflakes in the air.
    for (auto [x, y] : {std::pair{90.0, 120.0}, std::pair{560.0, 110.0}, std::pair{440.0, 70.0}}) {
        for (int k = 0; k < 3; ++k) {
            // Three strokes through the centre, 60 degrees apart, give the six arms.
            const double a = k * kPi / 3;
            cairo_move_to(cr, x - std::cos(a) * 10, y - std::sin(a) * 10);
            cairo_line_to(cr, x + std::cos(a) * 10, y + std::sin(a) * 10);
        }
        Stroke(cr, kWhite, 3, 0.9);
    }
}

// --- Island 4: the volcano ----------------------------------------------------
void PaintVolcano(cairo_t* cr) {
    const Colour basalt = Colour::Hex("#5B4B63");
    const Colour ash = Colour::Hex("#8A7A86");
    Underside(cr, basalt, 230);
    // Glowing cracks in the rock.
    for (auto [x0, y0, x1, y1] :
         {std::tuple{200.0, 300.0, 250.0, 380.0}, std::tuple{420.0, 290.0, 380.0, 400.0}}) {
        // The cracks begin behind the edge band, which TopFace paints over their upper ends, so
        // they seem to come out from under the lip. The middle point is moved 12 to the right of
        // the straight line to give each crack a bend.
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, (x0 + x1) / 2 + 12, (y0 + y1) / 2);
        cairo_line_to(cr, x1, y1);
        Stroke(cr, Colour::Hex("#FF8A3D"), 5);
    }
    TopFace(cr, ash, Colour::Hex("#6E5E6E"));
    Pebbles(cr, basalt, ash);
    // The volcano and its lava.
    cairo_move_to(cr, 170, 268);
    cairo_curve_to(cr, 230, 220, 270, 130, 290, 96);
    cairo_line_to(cr, 360, 96);
    cairo_curve_to(cr, 380, 130, 420, 220, 480, 268);
    cairo_close_path(cr);
    Fill(cr, Colour::Hex("#6B4E4A"), 96, 268, 4);
    Shapes::Ellipse(cr, 325, 98, 36, 10);
    Fill(cr, Colour::Hex("#FF5A1F"), 88, 108, 2);
    // Both lava streams start at y 100 to 102, inside the crater's ellipse that spans 88 to 108,
    // and are painted after it, so that they join the pool at the top.
    cairo_move_to(cr, 300, 100);
    cairo_curve_to(cr, 296, 150, 262, 180, 250, 250);
    cairo_line_to(cr, 276, 254);
    cairo_curve_to(cr, 290, 190, 322, 150, 330, 102);
    cairo_close_path(cr);
    Fill(cr, Colour::Hex("#FF7A1A"), 100, 254, 2);
    cairo_move_to(cr, 338, 102);
    cairo_curve_to(cr, 350, 150, 386, 196, 396, 240);
    cairo_line_to(cr, 412, 236);
    cairo_curve_to(cr, 398, 190, 364, 150, 352, 100);
    cairo_close_path(cr);
    Fill(cr, Colour::Hex("#FFB03A"), 100, 240, 2);
    // Smoke and sparks.
    for (auto [x, y, r] : {std::tuple{330.0, 70.0, 22.0}, std::tuple{352.0, 42.0, 28.0},
                           std::tuple{320.0, 16.0, 20.0}}) {
        Circle(cr, x, y, r);
        Fill(cr, Colour::Hex("#B8AFC0"), y - r, y + r, 2);
    }
    for (auto [x, y] : {std::pair{280.0, 60.0}, std::pair{390.0, 70.0}, std::pair{300.0, 36.0}}) {
        Circle(cr, x, y, 5);
        Flat(cr, Colour::Hex("#FFD15C"));
    }
    // A lava pool and dark rocks.
    Shapes::Ellipse(cr, 500, 280, 52, 16);
    Fill(cr, Colour::Hex("#FF6A1F"), 264, 296, 3);
    for (auto [x, y, s] : {std::tuple{120.0, 282.0, 1.0}, std::tuple{450.0, 300.0, 0.8},
                           std::tuple{560.0, 250.0, 0.7}}) {
        cairo_move_to(cr, x - 22 * s, y);
        cairo_line_to(cr, x - 10 * s, y - 24 * s);
        cairo_line_to(cr, x + 14 * s, y - 20 * s);
        cairo_line_to(cr, x + 22 * s, y);
        cairo_close_path(cr);
        Fill(cr, basalt, y - 24 * s, y, 2);
    }
}

// --- Island 5: the jungle with its waterfall -----------------------------------
void PaintJungle(cairo_t* cr) {
    const Colour jungle = Colour::Hex("#3FA34D");
    const Colour earth = Colour::Hex("#7A5236");
    Underside(cr, earth, 230);
    // The waterfall falls over the front edge.
    cairo_rectangle(cr, 372, 282, 54, 190);
    // This lower part of the fall is painted before TopFace, which hides its upper end behind the
    // edge. The piece in front of the edge is added after the face.
    Fill(cr, Colour::Hex("#6FD3FF"), 282, 472, 0);
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, 380 + i * 12, 290);
        cairo_line_to(cr, 380 + i * 12, 466);
    }
    Stroke(cr, kWhite, 3, 0.6);
    for (auto [x, y, r] : {std::tuple{380.0, 472.0, 16.0}, std::tuple{406.0, 480.0, 20.0},
                           std::tuple{430.0, 470.0, 14.0}}) {
        Circle(cr, x, y, r);
        Flat(cr, kWhite, 0.85);
    }
    // Hanging vines.
    for (auto [x, len] :
         {std::pair{150.0, 90.0}, std::pair{240.0, 120.0}, std::pair{520.0, 80.0}}) {
        // The vines start behind the edge band, whose rim lies at about y 324 to 343 at these x
        // positions, so TopFace hides where they begin.
        cairo_move_to(cr, x, 300);
        cairo_curve_to(cr, x - 10, 300 + len * 0.4, x + 10, 300 + len * 0.7, x, 300 + len);
        Stroke(cr, Colour::Hex("#2E8B3E"), 4);
        Circle(cr, x, 300 + len, 6);
        Flat(cr, Colour::Hex("#56C45F"));
    }
    TopFace(cr, jungle, Colour::Hex("#2E8B3E"));
    Pebbles(cr, earth, jungle);
    // The river that feeds the fall.
    cairo_move_to(cr, 330, 206);
    // The river's front end is 52 wide, from x 374 to 426 at y 300, to match the strip of water
    // that is painted over the edge next.
    cairo_curve_to(cr, 360, 230, 360, 270, 374, 300);
    cairo_line_to(cr, 426, 300);
    cairo_curve_to(cr, 410, 262, 400, 226, 364, 204);
    cairo_close_path(cr);
    Fill(cr, Colour::Hex("#6FD3FF"), 204, 300, 2);
    // Where it pours over the edge.
    cairo_rectangle(cr, 374, 298, 52, 52);
    // This strip bridges the edge band: it starts 2 above the river's end and stops at y 350, just
    // past the rim at about 343, where it meets the lower fall. Without it the band would cut the
    // water in two.
    Fill(cr, Colour::Hex("#6FD3FF"), 298, 350, 0);
    cairo_move_to(cr, 384, 302);
    cairo_line_to(cr, 384, 348);
    cairo_move_to(cr, 404, 302);
    cairo_line_to(cr, 404, 348);
    Stroke(cr, kWhite, 3, 0.6);
    // A stepped stone temple.
    const double tx = 220, tb = 250;
    for (int step = 0; step < 4; ++step) {
        // Every step is 28 high and 32 narrower than the one below, with half widths of 80, 64, 48
        // and 32. Four steps make 112, which is the height the doorway stands on and the stair
        // line climbs to, so those values depend on the number of steps.
        const double half = 80 - step * 16, y1 = tb - step * 28, y0 = y1 - 28;
        Shapes::RoundRect(cr, tx - half, y0, tx + half, y1, 4);
        Fill(cr, Colour::Hex("#B8B08A"), y0, y1, 3);
    }
    Shapes::RoundRect(cr, tx - 12, tb - 138, tx + 12, tb - 112, 10);
    Flat(cr, Colour::Hex("#4A4235"));
    cairo_move_to(cr, tx, tb);
    cairo_line_to(cr, tx, tb - 112);
    Stroke(cr, Colour::Hex("#9A9270"), 8);
    // Big leaves and palms.
    for (auto [x, y, a, s] :
         {std::tuple{90.0, 270.0, -0.6, 1.0}, std::tuple{120.0, 280.0, 0.3, 0.9},
          std::tuple{540.0, 262.0, 0.5, 1.1}, std::tuple{505.0, 280.0, -0.4, 0.8}}) {
        // A leaf is drawn upright from its foot at the origin and then turned about that foot, a
        // positive angle leaning it to the right. It is painted before the restore, so the shading
        // and the midrib turn with it.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, -30 * s, -30 * s, -20 * s, -80 * s, 0, -96 * s);
        cairo_curve_to(cr, 20 * s, -80 * s, 30 * s, -30 * s, 0, 0);
        cairo_close_path(cr);
        Fill(cr, Colour::Hex("#2FB352"), -96 * s, 0, 2.5);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -90 * s);
        Stroke(cr, Colour::Hex("#1E7A38"), 2);
        cairo_restore(cr);
    }
    Palm(cr, 450, 236, 130, 18);
    Flowers(cr, {{300, 290}, {160, 232}, {470, 296}}, Colour::Hex("#FF5FA2"));
    Flowers(cr, {{560, 230}, {250, 300}}, Colour::Hex("#FFB03A"));
}

// --- The coming-soon island ---------------------------------------------------
void PaintLast(cairo_t* cr) {
    const Colour mist = Colour::Hex("#DDE8F5");
    Base(cr, mist, Colour::Hex("#B9C8DC"), Colour::Hex("#9AAAC2"), 200);
    // A cloud bank over it and a big question mark.
    for (auto [x, y, r] : {std::tuple{200.0, 214.0, 60.0}, std::tuple{290.0, 190.0, 76.0},
                           std::tuple{390.0, 204.0, 66.0}, std::tuple{460.0, 226.0, 48.0}}) {
        Circle(cr, x, y, r);
        Flat(cr, kWhite, 0.95);
    }
    // The font is looked up by name and cairo uses another face if it is not installed. The glyph
    // is therefore measured before it is placed.
    cairo_select_font_face(cr, "Lobster", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 170);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "?", &e);
    // Centres the visible glyph, not its advance, on x 320. With a width of 80 and a bearing of 6
    // the origin would be 274 and the ink would run from 280 to 360. The y value is the baseline.
    cairo_move_to(cr, 320 - e.width / 2 - e.x_bearing, 250);
    // Adding the glyph to the path, rather than showing it as text, lets Fill shade and outline it
    // like any other shape.
    cairo_text_path(cr, "?");
    Fill(cr, kSky, 110, 250, 5);
    Shapes::Star(cr, 470, 120, 22, 9);
    Fill(cr, kGold, 98, 142, 2);
    Shapes::Star(cr, 160, 150, 14, 6);
    Fill(cr, kGold, 136, 164, 2);
}

// Turns a painter for the island space into one for a sprite of w by h. The lambda copies the
// function pointer, so it can outlive the caller's array. The restore undoes the scale and also
// the line, source and font settings the painter leaves behind. At 516 × 413 the two factors are
// 0.8063 and 0.8066, close enough for circles to stay round.
MapArt::Paint Island(void (*paint)(cairo_t*)) {
    return [paint](cairo_t* cr, int w, int h) {
        cairo_save(cr);
        cairo_scale(cr, w / kIslandW, h / kIslandH);
        paint(cr);
        cairo_restore(cr);
    };
}

// --- Small pieces of the map ----------------------------------------------------
void PaintCloud(cairo_t* cr, int w, int h) {
    for (auto [x, y, r] :
         {std::tuple{0.28, 0.62, 0.22}, std::tuple{0.5, 0.46, 0.3}, std::tuple{0.72, 0.6, 0.22}}) {
        Circle(cr, w * x, h * y, h * r * 1.2);
    }
    // The circles and this bar are still one path, so the fill gives a single silhouette. The
    // circles' radii depend on the height alone, which keeps them round in the wide sprite; the
    // bar closes the gaps between their lower halves.
    Shapes::RoundRect(cr, w * 0.12, h * 0.56, w * 0.88, h * 0.86, h * 0.15);
    Flat(cr, kWhite);
    Shapes::RoundRect(cr, w * 0.12, h * 0.76, w * 0.88, h * 0.86, h * 0.05);
    Flat(cr, Colour::Hex("#DDEBFF"), 0.6);
}

void PaintGear(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0, cy = h / 2.0, r = w * 0.34;
    for (int t = 0; t < 8; ++t) {
        // Points are transformed when they are added to the path, and cairo_restore leaves the
        // path alone. The eight turned teeth therefore stay in it, and the Fill after the loop
        // paints them together with the disc as one gear.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, t * kPi / 4);
        Shapes::RoundRect(cr, -r * 0.22, -r * 1.28, r * 0.22, -r * 0.6, r * 0.08);
        cairo_restore(cr);
    }
    Circle(cr, cx, cy, r);
    Fill(cr, kSky, cy - r * 1.3, cy + r * 1.3, w * 0.03);
    // The hole is a white disc painted on top, not an opening, so the background does not show
    // through it.
    Circle(cr, cx, cy, r * 0.42);
    Fill(cr, kWhite, cy - r * 0.4, cy + r * 0.4, w * 0.02);
}

void PaintClock(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0, cy = h / 2.0, r = w * 0.42;
    Circle(cr, cx, cy, r);
    Fill(cr, kWhite, cy - r, cy + r, w * 0.07);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - r * 0.65);
    // Going back to the centre starts the second hand there. The longer hand points up and the
    // shorter one right, so the clock reads three.
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.45, cy);
    Stroke(cr, kSky.Darker(0.2), w * 0.08);
}

void PaintTrophy(cairo_t* cr, int w, int h) {
    // The drawing uses a 100 × 100 space, with width and height scaled separately to fill the
    // sprite.
    const double s = w / 100.0;
    cairo_save(cr);
    cairo_scale(cr, s, h / 100.0);
    // Handles, cup, stem and plinth.
    cairo_arc(cr, 26, 36, 14, kPi * 0.5, kPi * 1.5);
    // The end angle is the smaller one, so cairo adds a full turn and the arc runs round the right
    // side. With no new sub-path, cairo also links the two handles by a line at y 22; the cup,
    // which starts at y 18 and is painted next, hides it. The handles have to stay before the cup
    // for this reason.
    cairo_arc(cr, 74, 36, 14, kPi * 1.5, kPi * 0.5);
    Stroke(cr, kGold.Darker(0.25), 6);
    cairo_move_to(cr, 22, 18);
    cairo_line_to(cr, 78, 18);
    cairo_curve_to(cr, 78, 52, 64, 62, 50, 62);
    cairo_curve_to(cr, 36, 62, 22, 52, 22, 18);
    cairo_close_path(cr);
    Fill(cr, kGold, 18, 62, 3);
    cairo_rectangle(cr, 44, 60, 12, 16);
    Fill(cr, kGold.Darker(0.1), 60, 76, 2);
    Shapes::RoundRect(cr, 28, 74, 72, 90, 4);
    Fill(cr, Colour::Hex("#8D5A3B"), 74, 90, 2.5);
    Shapes::Star(cr, 50, 38, 12, 5);
    Flat(cr, kWhite, 0.9);
    cairo_restore(cr);
}

void PaintRays(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0, cy = h / 2.0, r = w * 0.5;
    // The gradient reaches zero alpha at r, exactly where the rays end, so their straight outer
    // edges cannot be seen.
    CairoPattern fade(cairo_pattern_create_radial(cx, cy, 0, cx, cy, r));
    cairo_pattern_add_color_stop_rgba(fade.get(), 0, 1, 0.95, 0.7, 0.95);
    cairo_pattern_add_color_stop_rgba(fade.get(), 1, 1, 0.95, 0.7, 0);
    for (int i = 0; i < 16; ++i) {
        // Sixteen rays stand 22.5 degrees apart and each is about 16.4 degrees wide, which leaves
        // gaps of about 6 degrees. They are filled as one path, so the alpha does not pile up at
        // the centre where they all meet.
        const double a = i * kPi / 8, da = kPi / 22;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a - da) * r, cy + std::sin(a - da) * r);
        cairo_line_to(cr, cx + std::cos(a + da) * r, cy + std::sin(a + da) * r);
        cairo_close_path(cr);
    }
    cairo_set_source(cr, fade.get());
    cairo_fill(cr);
    Circle(cr, cx, cy, r * 0.36);
    cairo_set_source(cr, fade.get());
    cairo_fill(cr);
}

void PaintStarChestOpen(cairo_t* cr, int w, int h) {
    const double s = w / 160.0;
    cairo_save(cr);
    cairo_scale(cr, s, h / 160.0);
    const Colour wood = Colour::Hex("#B0683A");
    // Open lid leaning back, glow, body with a star lock.
    Shapes::RoundRect(cr, 26, 18, 134, 56, 14);
    Fill(cr, wood.Darker(0.15), 18, 56, 3);
    Shapes::Ellipse(cr, 80, 70, 50, 20);
    Flat(cr, Colour::Hex("#FFF3B0"), 0.95);
    for (int i = 0; i < 5; ++i) {
        // The stars alternate between y 62 and y 54, 14 apart.
        Shapes::Star(cr, 52 + i * 14, 62 - (i % 2) * 8, 8, 3.5);
        Flat(cr, kGold);
    }
    Shapes::RoundRect(cr, 22, 68, 138, 138, 14);
    Fill(cr, wood, 68, 138, 3);
    cairo_rectangle(cr, 22, 84, 116, 12);
    Fill(cr, kGold, 84, 96, 2);
    Shapes::Star(cr, 80, 112, 16, 7);
    Fill(cr, kGold, 96, 128, 2);
    cairo_restore(cr);
}

void PaintArrow(cairo_t* cr, int w, int h, bool right) {
    const double cx = w / 2.0, cy = h / 2.0, r = w * 0.44;
    Circle(cr, cx, cy, r);
    Fill(cr, kWhite, cy - r, cy + r, w * 0.03);
    // The sign mirrors the arrow about the centre. In a sprite of 96 the right arrow has its tip
    // at x 60.7 and its ends at 39.6; the left one has them at 35.3 and 56.4.
    const double d = right ? 1 : -1;
    cairo_move_to(cr, cx - d * r * 0.2, cy - r * 0.42);
    cairo_line_to(cr, cx + d * r * 0.3, cy);
    cairo_line_to(cr, cx - d * r * 0.2, cy + r * 0.42);
    Stroke(cr, kSky.Darker(0.1), w * 0.11);
}

void PaintAvatar(cairo_t* cr, int w, int h) {
    // The gradient becomes the source for the rectangle filled next, so it has to be set before
    // that fill.
    Shapes::VerticalGradient(cr, 0, h, kSky.Lighter(0.4), kLime.Lighter(0.2));
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    Circle(cr, w / 2.0, h * 0.4, w * 0.2);
    Flat(cr, kWhite, 0.9);
    // The shoulders' ellipse reaches below the sprite, to 1.25 h, and the surface cuts it off so
    // that just the upper curve shows. Its top at 0.65 h stays clear of the head, which in a
    // square sprite ends at 0.6 h.
    Shapes::Ellipse(cr, w / 2.0, h * 0.95, w * 0.36, h * 0.3);
    Flat(cr, kWhite, 0.9);
}

}  // namespace

// Builds a new list on each call. A painter is stored beside the size it is meant for, but it
// scales to whatever width and height it is called with.
std::vector<MapArt::Entry> MapArt::Entries() {
    std::vector<Entry> e;
    // The size the map draws an island at on a 16:9 screen, so that the
    // common case copies it without scaling.
    constexpr int kW = 516, kH = 413;
    // The position in this array becomes the number in the sprite's name, so PaintBeach is
    // island_0 and PaintJungle island_5. Changing the order gives the existing names other
    // pictures, and the loop's limit of 6 has to match the array's length.
    void (*islands[])(cairo_t*) = {PaintBeach, PaintValley,  PaintCandy,
                                   PaintSnow,  PaintVolcano, PaintJungle};
    for (int i = 0; i < 6; ++i)
        e.push_back({{"Images/Islands/island_" + std::to_string(i), kW, kH}, Island(islands[i])});
    e.push_back({{"Images/Islands/islandLast", kW, kH}, Island(PaintLast)});
    e.push_back({{"Images/Main/cloud@2x", 240, 120}, PaintCloud});
    e.push_back({{"Images/Main/settings@2x", 96, 96}, PaintGear});
    e.push_back({{"Images/Main/clock@2x", 64, 64}, PaintClock});
    e.push_back({{"Images/Main/trophy@2x", 128, 128}, PaintTrophy});
    e.push_back({{"Images/Main/rays@2x", 512, 512}, PaintRays});
    e.push_back({{"Images/Main/starChestOpen@2x", 160, 160}, PaintStarChestOpen});
    // PaintArrow takes a direction as well, so a small lambda fixes it and leaves the three
    // arguments that an entry's painter is called with.
    e.push_back({{"Images/Main/arrowLeft@2x", 96, 96},
                 [](cairo_t* cr, int w, int h) { PaintArrow(cr, w, h, false); }});
    e.push_back({{"Images/Main/arrowRight@2x", 96, 96},
                 [](cairo_t* cr, int w, int h) { PaintArrow(cr, w, h, true); }});
    e.push_back({{"Images/UI/avatarDefault@2x", 96, 96}, PaintAvatar});
    return e;
}

}  // namespace twinsight::studio
