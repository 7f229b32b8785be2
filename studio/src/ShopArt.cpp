/*
 * Builds a table of shop, daily event, prize wheel and offer images, pairing each path and pixel
 * size with a function that draws it. Entries() draws nothing: the work happens when a caller runs
 * an entry's paint with a Cairo context and a size. Positions and lengths are fractions of that
 * size, so one function can serve several images. Icons drawn around a centre point take a single
 * size instead, and Tiled and Bare adapt them to the width and height form. Layers are painted
 * back to front, and source, line width, cap and join stay set on the context between steps.
 */
#include "ShopArt.h"

#include <cmath>
#include <string>

#include "CairoDeleter.h"
#include "Colour.h"
#include "Shapes.h"

namespace twinsight::studio {

namespace {

constexpr double kPi = Shapes::kPi;
const Colour kWhite{1, 1, 1};
const Colour kInk = Colour::Hex("#2C3350");
const Colour kSky = Colour::Hex("#55A9FF");
const Colour kLime = Colour::Hex("#C3FF74");
const Colour kGold = Colour::Hex("#FFC83D");
const Colour kCherry = Colour::Hex("#E5304A");
const Colour kIce = Colour::Hex("#8FDCFF");
const Colour kGreen = Colour::Hex("#4CC35A");
const Colour kViolet = Colour::Hex("#8C5CE0");
const Colour kOrange = Colour::Hex("#FF8A3D");

// The house shading: lighter at the top, darker at the bottom, a rim a
// shade darker than the body.
void Shade(cairo_t* cr, const Colour& c, double y0, double y1, double line) {
    // The caller must have built the path already, and it is used up here. A line of 0 leaves out
    // the rim, as the wheel's segments need. The round join stays set for later strokes on the
    // same context.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Shapes::ShadedFill(cr, c, y0, y1, {0.3, 0.18, line, 0.4});
}

// Only adds the circle to the path; the caller has to fill or stroke it before starting a shape
// meant to be painted differently.
void Disc(cairo_t* cr, double cx, double cy, double r) {
    Shapes::Ellipse(cr, cx, cy, r, r);
}

// A soft drop shadow under a round shape.
void DropShadow(cairo_t* cr, double cx, double cy, double rx, double ry) {
    Shapes::Ellipse(cr, cx, cy, rx, ry);
    Shapes::SetColour(cr, kInk, 0.18);
    cairo_fill(cr);
}

// Layers a shaded body, an engraved ring and a star. With r = 40 the ring's radius is 28.8 and the
// star's tips reach 16.8. The rim is 4 wide and straddles the edge, so the coin really extends to
// 42, or 1.05 r.
void GoldCoin(cairo_t* cr, double cx, double cy, double r) {
    Disc(cr, cx, cy, r);
    Shade(cr, kGold, cy - r, cy + r, r * 0.1);
    Disc(cr, cx, cy, r * 0.72);
    Shapes::SetColour(cr, kGold.Darker(0.12));
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
    Shapes::Star(cr, cx, cy, r * 0.42, r * 0.18);
    Shapes::SetColour(cr, kGold.Lighter(0.45));
    cairo_fill(cr);
}

void HeartShape(cairo_t* cr, double cx, double cy, double s) {
    // One curve climbs the left side from the bottom tip to the notch, the other mirrors it back
    // down the right, so a change to one needs the same change with the opposite sign in the
    // other. Here s is the nominal full size, not a radius.
    cairo_move_to(cr, cx, cy + s * 0.38);
    cairo_curve_to(cr, cx - s * 0.62, cy - s * 0.05, cx - s * 0.38, cy - s * 0.52, cx,
                   cy - s * 0.2);
    cairo_curve_to(cr, cx + s * 0.38, cy - s * 0.52, cx + s * 0.62, cy - s * 0.05, cx,
                   cy + s * 0.38);
    cairo_close_path(cr);
    Shade(cr, kCherry, cy - s * 0.45, cy + s * 0.4, s * 0.05);
    Shapes::Ellipse(cr, cx - s * 0.2, cy - s * 0.18, s * 0.09, s * 0.06);
    Shapes::SetColour(cr, kWhite, 0.6);
    cairo_fill(cr);
}

void MagnifierShape(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The handle goes first so that the lens hides its inner end. With s = 100 it starts about
    // 25.5 from the lens centre, just inside the radius of 26; a smaller lens would uncover the
    // rounded end.
    cairo_move_to(cr, cx + s * 0.12, cy + s * 0.12);
    cairo_line_to(cr, cx + s * 0.36, cy + s * 0.36);
    Shapes::SetColour(cr, Colour::Hex("#8A5A00"));
    cairo_set_line_width(cr, s * 0.14);
    cairo_stroke(cr);
    Disc(cr, cx - s * 0.06, cy - s * 0.06, s * 0.26);
    Shapes::SetColour(cr, kIce.Lighter(0.5));
    cairo_fill_preserve(cr);
    Shapes::SetColour(cr, kGold.Darker(0.2));
    cairo_set_line_width(cr, s * 0.08);
    cairo_stroke(cr);
    // Angles grow clockwise on screen because y points down, so this runs from the left side to
    // the top of the lens: a glint at the upper left.
    cairo_arc(cr, cx - s * 0.06, cy - s * 0.06, s * 0.16, kPi * 1.1, kPi * 1.5);
    Shapes::SetColour(cr, kWhite, 0.85);
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
}

void RadarShape(cairo_t* cr, double cx, double cy, double s) {
    Disc(cr, cx, cy, s * 0.4);
    Shade(cr, kGreen, cy - s * 0.4, cy + s * 0.4, s * 0.04);
    Shapes::SetColour(cr, kLime, 0.8);
    cairo_set_line_width(cr, s * 0.025);
    // The largest ring stays inside the body's radius of 0.4 s, so the green edge remains visible
    // around it.
    for (double r : {0.12, 0.24, 0.34}) {
        Disc(cr, cx, cy, s * r);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, cx, cy);
    // Starting from the centre makes the arc add a straight line to its first point, and closing
    // the path completes a 60 degree wedge from straight up towards the right.
    cairo_arc(cr, cx, cy, s * 0.36, -kPi / 2, -kPi / 6);
    cairo_close_path(cr);
    Shapes::SetColour(cr, kLime, 0.55);
    cairo_fill(cr);
    // The blip lies inside the sweep: its offset of 0.16 and 0.12 puts it 0.2 s from the centre,
    // about 37 degrees above the horizontal, where the wedge covers 30 to 90.
    Disc(cr, cx + s * 0.16, cy - s * 0.12, s * 0.04);
    Shapes::SetColour(cr, kWhite);
    cairo_fill(cr);
}

void SnowflakeShape(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The wide blue pass is finished before the narrower white one, which leaves a blue edge of
    // 0.025 s on each side. Drawing both colours arm by arm would let the blue of a later arm
    // cover the white at the centre.
    for (int pass = 0; pass < 2; ++pass) {
        Shapes::SetColour(cr, pass == 0 ? Colour::Hex("#2E7FC2") : kWhite);
        cairo_set_line_width(cr, s * (pass == 0 ? 0.11 : 0.06));
        for (int i = 0; i < 6; ++i) {
            const double a = i * kPi / 3;
            const double dx = std::cos(a), dy = std::sin(a);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + dx * s * 0.4, cy + dy * s * 0.4);
            // Steps from -1 straight to 1, giving each arm a twig 45 degrees to either side. Twigs
            // start at 0.24 s and reach about 0.325 s along the arm, short of its tip at 0.4 s.
            for (int side = -1; side <= 1; side += 2) {
                const double b = a + side * kPi / 4;
                cairo_move_to(cr, cx + dx * s * 0.24, cy + dy * s * 0.24);
                cairo_line_to(cr, cx + dx * s * 0.24 + std::cos(b) * s * 0.12,
                              cy + dy * s * 0.24 + std::sin(b) * s * 0.12);
            }
        }
        cairo_stroke(cr);
    }
}

// A rounded tile behind a booster or prize icon.
void Tile(cairo_t* cr, int w, int h, const Colour& c) {
    // The shadow is the tile's own shape moved down by 0.04 h, so only a strip below the tile
    // shows: about 3.8 pixels on a 96 pixel icon.
    Shapes::RoundRect(cr, w * 0.06, h * 0.08, w * 0.94, h * 0.96, w * 0.2);
    Shapes::SetColour(cr, kInk, 0.18);
    cairo_fill(cr);
    Shapes::RoundRect(cr, w * 0.06, h * 0.04, w * 0.94, h * 0.92, w * 0.2);
    Shade(cr, c, h * 0.04, h * 0.92, w * 0.03);
}

void Crown(cairo_t* cr, int w, int h) {
    DropShadow(cr, w / 2.0, h * 0.86, w * 0.36, h * 0.05);
    cairo_move_to(cr, w * 0.14, h * 0.78);
    cairo_line_to(cr, w * 0.1, h * 0.3);
    cairo_line_to(cr, w * 0.32, h * 0.52);
    cairo_line_to(cr, w * 0.5, h * 0.2);
    cairo_line_to(cr, w * 0.68, h * 0.52);
    cairo_line_to(cr, w * 0.9, h * 0.3);
    cairo_line_to(cr, w * 0.86, h * 0.78);
    cairo_close_path(cr);
    Shade(cr, kGold, h * 0.2, h * 0.78, w * 0.03);
    for (double x : {0.1, 0.5, 0.9}) {
        // The exact comparison works because 0.5 comes from the same literal in the list. The
        // middle jewel sits higher, at 0.18 h, to match the taller peak at 0.2 h.
        Disc(cr, w * x, h * (x == 0.5 ? 0.18 : 0.28), w * 0.05);
        // All three jewels share one gradient range, so the higher middle one comes out a little
        // lighter than the outer two.
        Shade(cr, kCherry, h * 0.1, h * 0.35, w * 0.01);
    }
    Shapes::RoundRect(cr, w * 0.16, h * 0.66, w * 0.84, h * 0.78, w * 0.03);
    Shapes::SetColour(cr, kGold.Darker(0.15));
    cairo_fill(cr);
}

void Stopwatch(cairo_t* cr, int w, int h) {
    // The radius follows the width alone, so the drawing expects a roughly square image. There the
    // button's outline ends at 0.205 of the height, exactly where the outline of the case begins.
    const double cx = w / 2.0, cy = h * 0.56, r = w * 0.34;
    Shapes::RoundRect(cr, cx - w * 0.07, h * 0.08, cx + w * 0.07, h * 0.2, w * 0.03);
    Shade(cr, kCherry, h * 0.08, h * 0.2, w * 0.01);
    Disc(cr, cx, cy, r);
    Shade(cr, kSky, cy - r, cy + r, w * 0.03);
    Disc(cr, cx, cy, r * 0.78);
    Shapes::SetColour(cr, kWhite);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Shapes::SetColour(cr, kInk);
    cairo_set_line_width(cr, w * 0.045);
    // Both hands are separate lines from the centre in one path, so a single stroke gives them the
    // same width and colour.
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - r * 0.55);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.4, cy + r * 0.1);
    cairo_stroke(cr);
}

void Strawberry(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0;
    cairo_move_to(cr, cx, h * 0.9);
    cairo_curve_to(cr, w * 0.1, h * 0.62, w * 0.12, h * 0.28, cx, h * 0.3);
    cairo_curve_to(cr, w * 0.88, h * 0.28, w * 0.9, h * 0.62, cx, h * 0.9);
    cairo_close_path(cr);
    Shade(cr, kCherry, h * 0.3, h * 0.9, w * 0.025);
    Shapes::SetColour(cr, kGold.Lighter(0.4));
    // Nine seeds in three rows of three: i % 3 is the column, i / 3 the row, and the middle row is
    // shifted right by 0.06 w. For i = 4 that gives x = 0.5 w + 0.06 w = 0.56 w and y = 0.57 h.
    for (int i = 0; i < 9; ++i) {
        const double x = w * (0.32 + 0.18 * (i % 3)) + (i / 3 % 2) * w * 0.06;
        const double y = h * (0.44 + 0.13 * (i / 3));
        Shapes::Ellipse(cr, x, y, w * 0.018, h * 0.028);
        cairo_fill(cr);
    }
    for (int i = 0; i < 5; ++i) {
        // The leaves fan out in steps of 0.5 radians around straight up, which is i = 2. They
        // gather in one path and are shaded together after the body, so they share a gradient and
        // cover the top of the fruit.
        const double a = -kPi / 2 + (i - 2) * 0.5;
        cairo_move_to(cr, cx, h * 0.3);
        cairo_line_to(cr, cx + std::cos(a - 0.25) * w * 0.1,
                      h * 0.3 + std::sin(a - 0.25) * h * 0.16);
        cairo_line_to(cr, cx + std::cos(a) * w * 0.2, h * 0.3 + std::sin(a) * h * 0.2);
        cairo_close_path(cr);
    }
    Shade(cr, kGreen, h * 0.1, h * 0.32, w * 0.012);
}

void Medal(cairo_t* cr, int w, int h) {
    // A hand holding up a medal: the palm below, the ribbon and the disc.
    cairo_move_to(cr, w * 0.3, h * 0.12);
    cairo_line_to(cr, w * 0.44, h * 0.45);
    cairo_line_to(cr, w * 0.56, h * 0.45);
    cairo_line_to(cr, w * 0.7, h * 0.12);
    cairo_close_path(cr);
    Shade(cr, kSky, h * 0.12, h * 0.45, w * 0.02);
    // Painted after the ribbon, whose lower end at 0.45 h disappears behind the disc.
    Disc(cr, w * 0.5, h * 0.52, w * 0.2);
    Shade(cr, kGold, h * 0.32, h * 0.72, w * 0.03);
    Shapes::Star(cr, w * 0.5, h * 0.52, w * 0.11, w * 0.05);
    Shapes::SetColour(cr, kGold.Lighter(0.5));
    cairo_fill(cr);
    Shapes::RoundRect(cr, w * 0.22, h * 0.72, w * 0.78, h * 0.92, w * 0.09);
    Shade(cr, Colour::Hex("#F2B58C"), h * 0.72, h * 0.92, w * 0.02);
    // The fingers come last and start at 0.66 h. On a square image the disc reaches down to 0.72
    // h, so they overlap its lower edge and seem to hold it. Each is 0.1 w wide with a gap of 0.04
    // w.
    for (int i = 0; i < 3; ++i) {
        Shapes::RoundRect(cr, w * (0.3 + i * 0.14), h * 0.66, w * (0.4 + i * 0.14), h * 0.78,
                          w * 0.04);
        Shade(cr, Colour::Hex("#F2B58C"), h * 0.66, h * 0.78, w * 0.015);
    }
}

void Rays(cairo_t* cr, int w, int h, const Colour& c) {
    const double cx = w / 2.0, cy = h / 2.0, r = w * 0.5;
    // The glow fades from nearly opaque at the centre to fully transparent at r, so the rays have
    // no hard outer edge.
    CairoPattern glow(cairo_pattern_create_radial(cx, cy, 0, cx, cy, r));
    cairo_pattern_add_color_stop_rgba(glow.get(), 0, c.r, c.g, c.b, 0.85);
    cairo_pattern_add_color_stop_rgba(glow.get(), 1, c.r, c.g, c.b, 0);
    // Twelve rays stand 30 degrees apart. Each spans 0.24 radians, nearly 14 degrees, which leaves
    // a slightly wider gap between neighbours.
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a - 0.12, a + 0.12);
        cairo_close_path(cr);
    }
    // Cairo takes its own reference to the pattern, so the local owner can release its one on
    // return.
    cairo_set_source(cr, glow.get());
    cairo_fill(cr);
}

void ClockIcon(cairo_t* cr, int w, int h) {
    Disc(cr, w / 2.0, h / 2.0, w * 0.4);
    Shapes::SetColour(cr, kWhite);
    cairo_fill(cr);
    Shapes::SetColour(cr, kInk);
    cairo_set_line_width(cr, w * 0.08);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The two hands are one bent line through the centre: down from the upper tip, then out to the
    // lower right.
    cairo_move_to(cr, w / 2.0, h * 0.26);
    cairo_line_to(cr, w / 2.0, h / 2.0);
    cairo_line_to(cr, w * 0.66, h * 0.6);
    cairo_stroke(cr);
}

// The wheel's disc: eight segments, the first centred at the top, the
// others anticlockwise, in four alternating colours.
void WheelDisc(cairo_t* cr, int w, int h) {
    // The radius stops at 0.49 w because the gold rim, 0.02 w wide, is centred on it and so ends
    // exactly at the image's edge.
    const double cx = w / 2.0, cy = h / 2.0, r = w * 0.49;
    const Colour colours[] = {kSky, kLime, kGold, kCherry.Lighter(0.25)};
    for (int i = 0; i < 8; ++i) {
        // Subtracting turns anticlockwise on screen: segment 0 is centred at -90 degrees, straight
        // up, and segment 1 at -135, to the upper left. Each reaches 22.5 degrees either way, so
        // eight close the circle.
        const double mid = -kPi / 2 - i * kPi / 4;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, mid - kPi / 8, mid + kPi / 8);
        cairo_close_path(cr);
        // Four colours over eight segments give opposite segments the same colour and never put
        // equal ones side by side, even where segment 7 meets segment 0. The gradient spans the
        // whole disc, so the shading runs on across the segments.
        Shade(cr, colours[i % 4], cy - r, cy + r, 0);
    }
    Shapes::SetColour(cr, kWhite, 0.9);
    cairo_set_line_width(cr, w * 0.012);
    for (int i = 0; i < 8; ++i) {
        // This is the clockwise edge of segment i, -67.5 degrees for the first. The other edge
        // belongs to the next segment, so eight lines draw each boundary once.
        const double edge = -kPi / 2 - i * kPi / 4 + kPi / 8;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(edge) * r, cy + std::sin(edge) * r);
    }
    cairo_stroke(cr);
    // The rim follows the dividing lines so that it covers their outer ends.
    Disc(cr, cx, cy, r);
    Shapes::SetColour(cr, kGold.Darker(0.1));
    cairo_set_line_width(cr, w * 0.02);
    cairo_stroke(cr);
}

void Hub(cairo_t* cr, int w, int h) {
    Disc(cr, w / 2.0, h / 2.0, w * 0.42);
    Shade(cr, kGold, h * 0.08, h * 0.92, w * 0.05);
    Shapes::Star(cr, w / 2.0, h / 2.0, w * 0.24, w * 0.1);
    Shapes::SetColour(cr, kWhite, 0.9);
    cairo_fill(cr);
}

void Pointer(cairo_t* cr, int w, int h) {
    cairo_move_to(cr, w / 2.0, h * 0.96);
    // The drop starts at its tip at the bottom, goes up the left side and returns down the right.
    // The control points next to the top share its height of 0.06 h, which keeps the curve level
    // there and joins the halves without a corner.
    cairo_curve_to(cr, w * 0.1, h * 0.5, w * 0.04, h * 0.06, w / 2.0, h * 0.06);
    cairo_curve_to(cr, w * 0.96, h * 0.06, w * 0.9, h * 0.5, w / 2.0, h * 0.96);
    cairo_close_path(cr);
    Shade(cr, kCherry, 0, h, w * 0.06);
    Disc(cr, w / 2.0, h * 0.32, w * 0.14);
    Shapes::SetColour(cr, kWhite);
    cairo_fill(cr);
}

void VideoMark(cairo_t* cr, int w, int h) {
    Shapes::RoundRect(cr, w * 0.08, h * 0.22, w * 0.7, h * 0.78, w * 0.1);
    Shapes::SetColour(cr, kWhite);
    cairo_fill(cr);
    // The lens starts on the body's right edge at 0.7 w, so the two white fills touch and read as
    // one camera.
    cairo_move_to(cr, w * 0.7, h * 0.42);
    cairo_line_to(cr, w * 0.94, h * 0.26);
    cairo_line_to(cr, w * 0.94, h * 0.74);
    cairo_line_to(cr, w * 0.7, h * 0.58);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The play triangle has to follow the white body, which would otherwise hide it.
    cairo_move_to(cr, w * 0.3, h * 0.36);
    cairo_line_to(cr, w * 0.52, h * 0.5);
    cairo_line_to(cr, w * 0.3, h * 0.64);
    cairo_close_path(cr);
    Shapes::SetColour(cr, kGreen.Darker(0.1));
    cairo_fill(cr);
}

// A screen with "AD" on it, crossed out.
void NoAdverts(cairo_t* cr, int w, int h) {
    Shapes::RoundRect(cr, w * 0.16, h * 0.26, w * 0.84, h * 0.74, w * 0.08);
    Shade(cr, kSky, h * 0.26, h * 0.74, w * 0.03);
    // Cairo substitutes another face when this one is not installed, so the text is placed by its
    // measured size and not by fixed offsets.
    cairo_select_font_face(cr, "Comfortaa", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, h * 0.26);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, "AD", &ext);
    // Centres the ink, not the pen position; the bearings lead from the text origin to the ink's
    // corner. At 128 by 128, an ink box 40 by 20 with bearings 2 and -20 gives x = 64 - 20 - 2 =
    // 42 and a baseline at 64 - 10 + 20 = 74.
    cairo_move_to(cr, w / 2.0 - ext.width / 2 - ext.x_bearing,
                  h / 2.0 - ext.height / 2 - ext.y_bearing);
    Shapes::SetColour(cr, kWhite);
    cairo_show_text(cr, "AD");
    // Ring and slash share one stroke. On a square image the slash ends about 0.424 w from the
    // centre, right on the ring's radius of 0.42 w, so the two join.
    Disc(cr, w / 2.0, h / 2.0, w * 0.42);
    cairo_move_to(cr, w * 0.2, h * 0.2);
    cairo_line_to(cr, w * 0.8, h * 0.8);
    Shapes::SetColour(cr, kCherry);
    cairo_set_line_width(cr, w * 0.09);
    cairo_stroke(cr);
}

void Gift(cairo_t* cr, int w, int h) {
    DropShadow(cr, w / 2.0, h * 0.9, w * 0.36, h * 0.05);
    Shapes::RoundRect(cr, w * 0.16, h * 0.42, w * 0.84, h * 0.88, w * 0.05);
    Shade(cr, kCherry, h * 0.42, h * 0.88, w * 0.025);
    // The lid overlaps the top of the box by 0.02 h and must be painted after it to look as if it
    // lies on top.
    Shapes::RoundRect(cr, w * 0.1, h * 0.3, w * 0.9, h * 0.44, w * 0.04);
    Shade(cr, kCherry.Lighter(0.15), h * 0.3, h * 0.44, w * 0.025);
    // The ribbon runs from 0.3 h to 0.88 h, the full height of lid and box, so it has to come
    // after both.
    cairo_rectangle(cr, w * 0.44, h * 0.3, w * 0.12, h * 0.58);
    Shade(cr, kGold, h * 0.3, h * 0.88, 0);
    for (int side = -1; side <= 1; side += 2) {
        // The loops are centred at 0.37 w and 0.63 w with a half width of 0.13 w, so they meet
        // exactly in the middle.
        Shapes::Ellipse(cr, w * (0.5 + side * 0.13), h * 0.22, w * 0.13, h * 0.08);
        Shade(cr, kGold, h * 0.14, h * 0.3, w * 0.02);
    }
}

void Chest(cairo_t* cr, int w, int h) {
    DropShadow(cr, w / 2.0, h * 0.9, w * 0.4, h * 0.06);
    Shapes::RoundRect(cr, w * 0.1, h * 0.44, w * 0.9, h * 0.88, w * 0.05);
    Shade(cr, kViolet, h * 0.44, h * 0.88, w * 0.025);
    cairo_move_to(cr, w * 0.1, h * 0.46);
    // The control points only pull the curve: with the ends at 0.46 h and the controls at 0.1 h,
    // the lid's arch peaks at 0.19 h.
    cairo_curve_to(cr, w * 0.1, h * 0.1, w * 0.9, h * 0.1, w * 0.9, h * 0.46);
    cairo_close_path(cr);
    Shade(cr, kViolet.Lighter(0.2), h * 0.16, h * 0.46, w * 0.025);
    for (double x : {0.24, 0.76}) {
        cairo_rectangle(cr, w * (x - 0.04), h * 0.18, w * 0.08, h * 0.7);
        Shade(cr, kGold, h * 0.18, h * 0.88, 0);
    }
    // The lock goes over the seam between lid and body, so it follows both.
    Shapes::RoundRect(cr, w * 0.42, h * 0.4, w * 0.58, h * 0.6, w * 0.03);
    Shade(cr, kGold, h * 0.4, h * 0.6, w * 0.015);
    Shapes::Star(cr, w * 0.5, h * 0.12, w * 0.08, w * 0.035);
    Shapes::SetColour(cr, kGold.Lighter(0.5));
    cairo_fill(cr);
}

// A starburst badge for discounts.
void Badge(cairo_t* cr, int w, int h) {
    // Sixteen tips with close radii give shallow teeth. Half the rim's width added to 0.48 w makes
    // 0.495 w, which still fits the image.
    Shapes::Star(cr, w / 2.0, h / 2.0, w * 0.48, w * 0.4, 16);
    Shade(cr, kCherry, 0, h, w * 0.03);
}

void Bag(cairo_t* cr, int w, int h) {
    // From pi to 2 pi is the upper half of the circle, so the handle's ends meet the bag's top
    // edge at 0.36 h.
    cairo_arc(cr, w / 2.0, h * 0.36, w * 0.16, kPi, 2 * kPi);
    Shapes::SetColour(cr, kInk);
    cairo_set_line_width(cr, w * 0.06);
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.18, h * 0.36);
    cairo_line_to(cr, w * 0.82, h * 0.36);
    cairo_line_to(cr, w * 0.88, h * 0.88);
    cairo_line_to(cr, w * 0.12, h * 0.88);
    cairo_close_path(cr);
    Shade(cr, kCherry, h * 0.36, h * 0.88, w * 0.03);
    GoldCoin(cr, w / 2.0, h * 0.62, w * 0.16);
}

void CardBack(cairo_t* cr, int w, int h) {
    Shapes::RoundRect(cr, w * 0.04, h * 0.03, w * 0.96, h * 0.97, w * 0.12);
    Shade(cr, kSky, 0, h, w * 0.03);
    Shapes::RoundRect(cr, w * 0.12, h * 0.09, w * 0.88, h * 0.91, w * 0.08);
    Shapes::SetColour(cr, kWhite, 0.9);
    cairo_set_line_width(cr, w * 0.03);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "Lobster", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, h * 0.34);
    cairo_text_extents_t ext;
    // Measured after the face and size are set, because the extents depend on both. The bearings
    // are then taken off to centre the ink, as in NoAdverts.
    cairo_text_extents(cr, "?", &ext);
    cairo_move_to(cr, w / 2.0 - ext.width / 2 - ext.x_bearing,
                  h / 2.0 - ext.height / 2 - ext.y_bearing);
    Shapes::SetColour(cr, kWhite);
    cairo_show_text(cr, "?");
}

// The house advert: two small landscapes side by side, alike but for the
// circled differences, with a magnifier over them.
void HousePicture(cairo_t* cr, int w, int h, double x0, bool changed) {
    const double pw = w * 0.46, ph = h * 0.86, y0 = h * 0.07;
    // The clip can only shrink until the state is restored. Without this pair, the second picture
    // would be cut to the area of the first and nothing of it would show.
    cairo_save(cr);
    Shapes::RoundRect(cr, x0, y0, x0 + pw, y0 + ph, w * 0.03);
    cairo_clip(cr);
    Shapes::VerticalGradient(cr, y0, y0 + ph, kSky.Lighter(0.3), kLime.Lighter(0.4));
    cairo_paint(cr);
    // The hill is an ellipse centred below the frame: 1.05 - 0.4 puts its top at 0.65 ph, where
    // its shading starts, and the clip cuts off the rest.
    Shapes::Ellipse(cr, x0 + pw * 0.5, y0 + ph * 1.05, pw * 0.8, ph * 0.4);
    Shade(cr, kGreen, y0 + ph * 0.65, y0 + ph, 0);
    // First of three differences: the sun changes sides. The others are the tree's colour and the
    // missing roof, and the circles below mark all three by position, so moving one means moving
    // its circle too.
    Disc(cr, x0 + pw * (changed ? 0.22 : 0.78), y0 + ph * 0.22, pw * 0.09);
    Shade(cr, kGold, y0, y0 + ph * 0.4, 0);
    cairo_rectangle(cr, x0 + pw * 0.3, y0 + ph * 0.45, pw * 0.05, ph * 0.25);
    Shapes::SetColour(cr, Colour::Hex("#8A5A00"));
    cairo_fill(cr);
    Disc(cr, x0 + pw * 0.325, y0 + ph * 0.42, pw * 0.11);
    Shade(cr, changed ? kOrange : kGreen.Darker(0.1), y0 + ph * 0.3, y0 + ph * 0.55, 0);
    Shapes::RoundRect(cr, x0 + pw * 0.58, y0 + ph * 0.5, x0 + pw * 0.82, y0 + ph * 0.72, pw * 0.02);
    Shade(cr, kCherry.Lighter(0.3), y0 + ph * 0.5, y0 + ph * 0.72, 0);
    if (!changed) {
        cairo_move_to(cr, x0 + pw * 0.56, y0 + ph * 0.5);
        cairo_line_to(cr, x0 + pw * 0.7, y0 + ph * 0.38);
        cairo_line_to(cr, x0 + pw * 0.84, y0 + ph * 0.5);
        cairo_close_path(cr);
        Shade(cr, kCherry, y0 + ph * 0.38, y0 + ph * 0.5, 0);
    }
    cairo_restore(cr);
    // Drawn after the restore, so the rounded frame does not clip the circles. Only the changed
    // copy gets them.
    if (changed) {
        Shapes::SetColour(cr, kCherry);
        cairo_set_line_width(cr, w * 0.008);
        for (const auto& [x, y] :
             {std::pair{0.22, 0.22}, std::pair{0.325, 0.42}, std::pair{0.7, 0.44}}) {
            Disc(cr, x0 + pw * x, y0 + ph * y, pw * 0.13);
            cairo_stroke(cr);
        }
    }
}

void HouseAdvertArt(cairo_t* cr, int w, int h) {
    HousePicture(cr, w, h, w * 0.03, false);
    // Each picture is 0.46 w wide, so the first ends at 0.49 w and a gap of 0.02 w remains: 18
    // pixels at a width of 900.
    HousePicture(cr, w, h, w * 0.51, true);
    MagnifierShape(cr, w * 0.5, h * 0.55, w * 0.22);
}

ShopArt::Paint Tiled(const Colour& c, void (*shape)(cairo_t*, double, double, double)) {
    // The colour and the function pointer are captured by value because the paint runs after this
    // call has returned. On a 96 pixel tile the icon gets a size of 76.8, which leaves a border of
    // tile around it.
    return [c, shape](cairo_t* cr, int w, int h) {
        Tile(cr, w, h, c);
        shape(cr, w / 2.0, h / 2.0, w * 0.8);
    };
}

ShopArt::Paint Bare(void (*shape)(cairo_t*, double, double, double)) {
    // With no tile to leave room for, the icon takes 0.92 of the width instead of 0.8. Only the
    // width sets the size, so the image should not be much lower than wide.
    return [shape](cairo_t* cr, int w, int h) { shape(cr, w / 2.0, h / 2.0, w * 0.92); };
}

void CoinIcon(cairo_t* cr, double cx, double cy, double s) {
    // GoldCoin wants a radius, not a full size. Through Bare at 96 pixels, s is 88.3 and the
    // radius about 37, so the rim still fits.
    GoldCoin(cr, cx, cy, s * 0.42);
}

void HeartIcon(cairo_t* cr, double cx, double cy, double s) {
    HeartShape(cr, cx, cy + s * 0.04, s * 0.95);
}

}  // namespace

std::vector<ShopArt::Entry> ShopArt::Entries() {
    std::vector<Entry> e;
    // Appends in call order and moves the paint into its entry. Paths are stored exactly as
    // written, so a suffix such as @2x has to be part of the name passed in.
    auto add = [&](const std::string& path, int w, int h, Paint paint) {
        e.push_back({{path, w, h}, std::move(paint)});
    };
    // Wraps a plain function with the usual three parameters. Painters that need more, such as
    // Rays with its colour, use a lambda instead.
    auto fn = [](void (*paint)(cairo_t*, int, int)) { return Paint(paint); };

    // Shop and the advert layer.
    add("Images/Popups/PopupShop/wheel@2x", 256, 256, fn(WheelDisc));
    // The prize wheel uses the same painter at 80 by 100; heights follow h and widths follow w, so
    // the drop stretches slightly while its dot stays round.
    add("Images/Popups/PopupShop/wheelPointer@2x", 80, 96, fn(Pointer));
    add("Images/Popups/PopupShop/video@2x", 64, 64, fn(VideoMark));
    add("Images/Popups/PopupShop/noAds@2x", 128, 128, fn(NoAdverts));
    add("Images/Popups/PopupAdsOffer/noAds@2x", 256, 256, fn(NoAdverts));
    add("Images/Adverts/houseAdvert@2x", 900, 430, fn(HouseAdvertArt));
    add("Images/Main/ShopButton/shop@2x", 128, 128, fn(Bag));

    // Daily task.
    const std::string big = "Images/Popups/PopupDailyEvent/BigICons/";
    add(big + "crown@2x", 192, 192, fn(Crown));
    add(big + "hint@2x", 192, 192, Bare(MagnifierShape));
    add(big + "stopwatch@2x", 192, 192, fn(Stopwatch));
    add(big + "strawberry", 192, 192, fn(Strawberry));
    add(big + "radar@2x", 192, 192, Bare(RadarShape));
    add(big + "freeze@2x", 192, 192, Bare(SnowflakeShape));
    add(big + "hand_medal@2x", 192, 192, fn(Medal));
    const std::string small = "Images/Popups/PopupDailyEvent/SmallIcons/";
    add(small + "Magnifier@2x", 96, 96, Tiled(kGold, MagnifierShape));
    add(small + "freeze@2x", 96, 96, Tiled(kIce, SnowflakeShape));
    add(small + "radar_icon@2x", 96, 96, Tiled(kLime, RadarShape));
    add(small + "coin@2x", 96, 96, Bare(CoinIcon));
    add(small + "heartIcon@2x", 96, 96, Bare(HeartIcon));
    add("Images/Popups/PopupDailyEvent/lights@2x", 256, 256,
        [](cairo_t* cr, int w, int h) { Rays(cr, w, h, kGold); });
    add("Images/Popups/PopupDailyEvent/clock@2x", 64, 64, fn(ClockIcon));

    // Daily bonus: the back of a card (its face is the kit's).
    add("Images/Popups/PopupDailyBonus/cardBack@2x", 156, 216, fn(CardBack));

    // Prize wheel.
    add("Images/Popups/PopupSpin/wheel@2x", 440, 440, fn(WheelDisc));
    add("Images/Popups/PopupSpin/hub@2x", 96, 96, fn(Hub));
    add("Images/Popups/PopupSpin/pointer@2x", 80, 100, fn(Pointer));
    add("Images/Popups/PopupSpin/lights@2x", 460, 460,
        [](cairo_t* cr, int w, int h) { Rays(cr, w, h, kGold.Lighter(0.3)); });
    // Both sizes get the same five prize names, so a prize added here appears in both folders.
    for (const char* size : {"Big", "Small"}) {
        const std::string dir = std::string("Images/Popups/PopupSpin/Prizes/") + size + "/";
        // Converted to a string because comparing the two character pointers would compare
        // addresses, not text.
        const int px = std::string(size) == "Big" ? 200 : 72;
        add(dir + "coins", px, px, Bare(CoinIcon));
        add(dir + "frozen", px, px, Tiled(kIce, SnowflakeShape));
        add(dir + "radar", px, px, Tiled(kLime, RadarShape));
        add(dir + "hint", px, px, Tiled(kGold, MagnifierShape));
        add(dir + "live", px, px, Bare(HeartIcon));
    }

    // Booster offer (its prize icons are the kit's), the Facebook prize.
    add("Images/Popups/PopupBoosterAdv/lights@2x", 320, 320,
        [](cairo_t* cr, int w, int h) { Rays(cr, w, h, kSky.Lighter(0.3)); });
    add("Images/Popups/PopupFacebookPrize/gift@2x", 192, 192, fn(Gift));

    // Special offers.
    add("Images/Popups/PopupUniqueOffer/chest@2x", 220, 180, fn(Chest));
    add("Images/Popups/PopupUniqueOffer/badge@2x", 150, 150, fn(Badge));
    return e;
}

}  // namespace twinsight::studio
