/*
 * Paints the game's sprites with cairo and writes them as PNG files. Small helpers add shapes to a
 * cairo context, and Entries pairs a sprite's path and size with a function that combines them,
 * then appends the lists of MapArt, MatchArt, ShopArt and PopupArt. Sprites, Write and WriteAll
 * each build that list afresh and so work from the same paths. The helpers share nothing but the
 * context, whose current path, source and line settings carry over from call to call, so the order
 * of steps inside a painter matters: what comes later covers what came before.
 */
#include "ArtKit.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <system_error>

#include "CairoDeleter.h"
#include "Colour.h"
#include "EmojiPainter.h"
#include "MapArt.h"
#include "MatchArt.h"
#include "PaintedSprite.h"
#include "PopupArt.h"
#include "Shapes.h"
#include "ShopArt.h"

namespace twinsight::studio {

namespace {

constexpr double kPi = 3.14159265358979323846;
const Colour kSky = Colour::Hex("#55A9FF");
const Colour kLime = Colour::Hex("#C3FF74");
const Colour kGold = Colour::Hex("#FFC83D");
const Colour kCherry = Colour::Hex("#E5304A");
const Colour kIce = Colour::Hex("#8FDCFF");
const Colour kGreen = Colour::Hex("#4CC35A");
const Colour kGrey = Colour::Hex("#A7B0BA");
const Colour kInk = Colour::Hex("#2C3350");

// Replaces the context's source, so a gradient set earlier is dropped too. Painters call it
// between a preserving fill and the stroke to change from the body's colour to the rim's.
void Src(cairo_t* cr, const Colour& c, double a = 1) {
    Shapes::SetColour(cr, c, a);
}

// Turns a corner and a size into the two opposite corners Shapes::RoundRect takes: x 10 with w 30
// is passed on as 10 and 40.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    Shapes::RoundRect(cr, x, y, x + w, y + h, r);
}

void Gradient(cairo_t* cr, double y0, double y1, const Colour& top, const Colour& bottom) {
    Shapes::VerticalGradient(cr, y0, y1, top, bottom);
}

// A glossy rounded plate: soft shadow, shaded body, darker rim, shine.
void Plate(cairo_t* cr, double x, double y, double w, double h, double r, const Colour& c) {
    // The shadow spans y + 5 to y + h and the body y + 2 to y + h - 6, so six units of shadow show
    // below the body. It has to be painted first, or it would darken the body.
    RoundRect(cr, x + 2, y + 5, w - 4, h - 5, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
    cairo_fill(cr);
    RoundRect(cr, x + 2, y + 2, w - 4, h - 8, r);
    Gradient(cr, y, y + h, c.Lighter(0.25), c.Darker(0.15));
    // Keeps the path after filling, so the rim below is stroked along exactly the same outline.
    cairo_fill_preserve(cr);
    Src(cr, c.Darker(0.4));
    // The floor keeps the rim visible on low plates: a height of 60 would give 1.8 and is raised
    // to 2, while a height of 106 gives 3.18.
    cairo_set_line_width(cr, std::max(2.0, h * 0.03));
    cairo_stroke(cr);
    // The radius is capped at half the shine's own height of 0.3 h, so its corners cannot overlap
    // on plates with a large radius.
    RoundRect(cr, x + w * 0.08, y + h * 0.1, w * 0.84, h * 0.3, std::min(r, h * 0.15));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
}

// Adds a circle to the current path without drawing it, so several shapes can be collected for one
// fill. Without the new sub-path, cairo would join the previous point to the start of the arc with
// a straight line.
void Circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
}

void Ball(cairo_t* cr, double cx, double cy, double r, const Colour& c) {
    Circle(cr, cx, cy + r * 0.06, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
    cairo_fill(cr);
    Circle(cr, cx, cy, r * 0.96);
    // The small inner circle sits up and to the left, which makes the light seem to come from
    // there; the outer circle is the ball itself, so the dark colour is reached at its edge.
    CairoPattern p(cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r));
    Colour l = c.Lighter(0.35), d = c.Darker(0.25);
    cairo_pattern_add_color_stop_rgb(p.get(), 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(p.get(), 1, d.r, d.g, d.b);
    cairo_set_source(cr, p.get());
    cairo_fill_preserve(cr);
    Src(cr, c.Darker(0.45));
    cairo_set_line_width(cr, r * 0.06);
    cairo_stroke(cr);
}

void StarShape(cairo_t* cr, double cx, double cy, double ro, double ri) {
    Shapes::Star(cr, cx, cy, ro, ri);
}

// Works on the path the caller has just built; y0 and y1 are the ends of the shading, usually the
// shape's top and bottom. Round joins keep sharp corners, such as star tips, from growing long
// spikes, and the setting stays on the context for later strokes.
void Shaded(cairo_t* cr, double y0, double y1, const Colour& c, double line) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Shapes::ShadedFill(cr, c, y0, y1, {0.3, 0.15, line, 0.45});
}

// Each measure is a share of r, so one function serves the 96-pixel icon, with r at 42.24, and the
// coins in the open 160-pixel chest, with r at 12.8.
void Coin(cairo_t* cr, double cx, double cy, double r) {
    Ball(cr, cx, cy, r, kGold);
    Circle(cr, cx, cy, r * 0.7);
    Src(cr, kGold.Darker(0.3), 0.6);
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
    StarShape(cr, cx, cy, r * 0.42, r * 0.18);
    Src(cr, kGold.Lighter(0.4));
    cairo_fill(cr);
}

// Two curves run from the lower tip up to the notch and back. Their control points lie outside the
// shape: at 0.6 s and 0.5 s they pull a side out to only about 0.41 s, so a heart with s equal to
// the picture's width still fits.
void Heart(cairo_t* cr, double cx, double cy, double s, const Colour& c) {
    cairo_move_to(cr, cx, cy + s * 0.42);
    cairo_curve_to(cr, cx - s * 0.6, cy, cx - s * 0.5, cy - s * 0.5, cx, cy - s * 0.2);
    cairo_curve_to(cr, cx + s * 0.5, cy - s * 0.5, cx + s * 0.6, cy, cx, cy + s * 0.42);
    cairo_close_path(cr);
    Shaded(cr, cy - s * 0.45, cy + s * 0.42, c, s * 0.04);
    Circle(cr, cx - s * 0.2, cy - s * 0.15, s * 0.07);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
}

// The handle is painted before the lens. Its round cap reaches 0.07 s back from where the line
// starts, and the lens's rim then covers that end, so the two look joined.
void Magnifier(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx + s * 0.12, cy + s * 0.12);
    cairo_line_to(cr, cx + s * 0.38, cy + s * 0.38);
    Src(cr, Colour::Hex("#8D5A3B"));
    cairo_set_line_width(cr, s * 0.14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    Circle(cr, cx - s * 0.08, cy - s * 0.08, s * 0.26);
    Src(cr, Colour::Hex("#E3F6FF"));
    cairo_fill_preserve(cr);
    Src(cr, kInk);
    cairo_set_line_width(cr, s * 0.08);
    cairo_stroke(cr);
    Circle(cr, cx - s * 0.15, cy - s * 0.15, s * 0.07);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
}

void Radar(cairo_t* cr, double cx, double cy, double s) {
    Circle(cr, cx, cy, s * 0.4);
    Src(cr, Colour::Hex("#1F4F46"));
    cairo_fill(cr);
    for (double r : {0.13, 0.26, 0.38}) {
        Circle(cr, cx, cy, s * r);
        Src(cr, Colour::Hex("#7CF5B5"), 0.8);
        cairo_set_line_width(cr, s * 0.025);
        cairo_stroke(cr);
    }
    // Starting at the centre lets cairo_arc add the first straight edge of the slice itself. With
    // y pointing down, -90 to -30 degrees runs from twelve to two o'clock, and the dot painted
    // last, at 0.15 s right and 0.14 s up, falls inside it.
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, s * 0.38, -kPi / 2, -kPi / 6);
    cairo_close_path(cr);
    Src(cr, Colour::Hex("#7CF5B5"), 0.55);
    cairo_fill(cr);
    Circle(cr, cx + s * 0.15, cy - s * 0.14, s * 0.04);
    Src(cr, Colour::Hex("#FFFFFF"));
    cairo_fill(cr);
}

void Snowflake(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The whole flake is drawn twice, first dark and 0.11 s wide, then light and 0.06 s wide,
    // which leaves a dark edge of 0.025 s on either side. Finishing the dark pass first keeps it
    // from crossing light arms. The path is built again in the second pass because cairo_stroke
    // clears it.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 6; ++i) {
            double a = i * kPi / 3, ca = std::cos(a), sa = std::sin(a);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + ca * s * 0.4, cy + sa * s * 0.4);
            // An arm carries four twigs of length 0.1 s: at 0.22 s and at 0.32 s from the centre,
            // one turned 0.7 radians (about 40 degrees) to each side.
            for (double t : {0.22, 0.32}) {
                double bx = cx + ca * s * t, by = cy + sa * s * t;
                for (int k = -1; k <= 1; k += 2) {
                    double b = a + k * 0.7;
                    cairo_move_to(cr, bx, by);
                    cairo_line_to(cr, bx + std::cos(b) * s * 0.1, by + std::sin(b) * s * 0.1);
                }
            }
        }
        if (pass == 0) {
            Src(cr, Colour::Hex("#2A6FA8"));
            cairo_set_line_width(cr, s * 0.11);
        } else {
            Src(cr, Colour::Hex("#E9FAFF"));
            cairo_set_line_width(cr, s * 0.06);
        }
        cairo_stroke(cr);
    }
}

// Leaves a margin of 4 percent on each side: on a 128-pixel sprite the plate starts at 5.12 and is
// 117.76 wide.
void Tile(cairo_t* cr, int w, int h, const Colour& c) {
    Plate(cr, w * 0.04, h * 0.04, w * 0.92, h * 0.92, w * 0.22, c);
}

// Paints from back to front, with y as the seam between lid and body. An open chest gets a glow, a
// raised lid and coins before the body, so the body hides the lower part of the coins; a closed
// one gets its lid after the body. Bands and clasp come last in both cases.
void Chest(cairo_t* cr, int w, int h, bool open) {
    double x = w * 0.1, y = h * 0.38, cw = w * 0.8, ch = h * 0.5;
    Colour wood = Colour::Hex("#B86B32");
    if (open) {
        CairoPattern g(cairo_pattern_create_radial(w * 0.5, y, 0, w * 0.5, y, w * 0.45));
        cairo_pattern_add_color_stop_rgba(g.get(), 0, 1, 0.95, 0.6, 0.9);
        cairo_pattern_add_color_stop_rgba(g.get(), 1, 1, 0.95, 0.6, 0);
        cairo_set_source(cr, g.get());
        // Painting the whole canvas is harmless here, because the gradient has faded to zero
        // opacity at 0.45 w and stays there beyond it.
        cairo_paint(cr);
        RoundRect(cr, x + 4, h * 0.06, cw - 8, h * 0.3, w * 0.08);
        Shaded(cr, h * 0.06, h * 0.36, wood.Darker(0.2), w * 0.02);
        for (int i = 0; i < 4; ++i)
            Coin(cr, w * (0.3 + 0.13 * i), y + h * 0.02 - (i % 2) * h * 0.05, w * 0.08);
    }
    RoundRect(cr, x, y, cw, ch, w * 0.06);
    Shaded(cr, y, y + ch, wood, w * 0.02);
    if (!open) {
        // The control points at 0.08 h are not reached: with ends at 0.40 h, the middle of the
        // curve lies at 0.25 * 0.40 + 0.75 * 0.08 = 0.16 h, which is the top of the closed lid.
        cairo_move_to(cr, x, y + h * 0.02);
        cairo_curve_to(cr, x, h * 0.08, x + cw, h * 0.08, x + cw, y + h * 0.02);
        cairo_close_path(cr);
        Shaded(cr, h * 0.1, y, wood.Lighter(0.05), w * 0.02);
    }
    for (double bx : {x + cw * 0.18, x + cw * 0.82}) {
        // A band starts at the seam when the chest is open and at 0.14 h when it is closed, so
        // that it also runs over the lid. Either way it ends at the body's foot: at 160 pixels a
        // closed band goes from 22.4 to 140.8.
        cairo_rectangle(cr, bx - w * 0.04, open ? y : h * 0.14, w * 0.08,
                        y + ch - (open ? y : h * 0.14));
        Shaded(cr, y, y + ch, kGold, w * 0.012);
    }
    RoundRect(cr, w * 0.43, y - h * 0.04, w * 0.14, h * 0.16, w * 0.03);
    Shaded(cr, y - h * 0.04, y + h * 0.12, kGold, w * 0.012);
}

// Stand-by face for an emoji id that EmojiPainter::Paint reports as not painted. Ids are expected
// to start at 1.
void Smiley(cairo_t* cr, int w, int h, int id) {
    double cx = w / 2.0, cy = h / 2.0, r = w * 0.42;
    Ball(cr, cx, cy, r, Colour::Hex("#FFD23F"));
    // Ids 1 to 20 run through the ten mouths twice. Ids 3 and 13 both have mood 2, but 13 also
    // closes its left eye, because the mood is even, and gets red cheeks; id 12 has the odd mood
    // 1, so both its eyes stay open.
    int mood = (id - 1) % 10;
    bool wink = id > 10;
    auto eye = [&](double ex, bool closed) {
        if (closed) {
            cairo_move_to(cr, ex - r * 0.12, cy - r * 0.18);
            cairo_curve_to(cr, ex - r * 0.05, cy - r * 0.28, ex + r * 0.05, cy - r * 0.28,
                           ex + r * 0.12, cy - r * 0.18);
            Src(cr, kInk);
            cairo_set_line_width(cr, r * 0.07);
            cairo_stroke(cr);
        } else {
            // Scaling a unit circle gives an upright oval. Cairo stores the path already
            // transformed, so restoring the scale before the fill keeps the oval's shape. Mood 4
            // gets the taller eyes that go with its small round mouth.
            cairo_save(cr);
            cairo_translate(cr, ex, cy - r * 0.2);
            cairo_scale(cr, r * 0.08, r * (mood == 4 ? 0.16 : 0.12));
            Circle(cr, 0, 0, 1);
            cairo_restore(cr);
            Src(cr, kInk);
            cairo_fill(cr);
        }
    };
    eye(cx - r * 0.32, wink && mood % 2 == 0);
    eye(cx + r * 0.32, mood == 7);
    // Mouths: smile, grin, open, flat, surprised, sad, tongue, laugh, kiss, cool.
    Src(cr, kInk);
    cairo_set_line_width(cr, r * 0.07);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    double my = cy + r * 0.3;
    switch (mood) {
        case 0:
            // Angles grow clockwise on screen because y points down, so going from 0.3 to pi - 0.3
            // passes through the bottom of the circle and makes a smile.
            cairo_arc(cr, cx, cy + r * 0.05, r * 0.45, 0.3, kPi - 0.3);
            cairo_stroke(cr);
            break;
        case 1:
        case 7:
            cairo_move_to(cr, cx - r * 0.45, cy + r * 0.15);
            cairo_curve_to(cr, cx - r * 0.3, cy + r * 0.75, cx + r * 0.3, cy + r * 0.75,
                           cx + r * 0.45, cy + r * 0.15);
            cairo_close_path(cr);
            cairo_fill_preserve(cr);
            cairo_stroke(cr);
            break;
        case 2:
        case 4:
            Circle(cr, cx, my, r * (mood == 4 ? 0.14 : 0.2));
            cairo_fill(cr);
            break;
        case 3:
            cairo_move_to(cr, cx - r * 0.3, my);
            cairo_line_to(cr, cx + r * 0.3, my);
            cairo_stroke(cr);
            break;
        case 5:
            // Running backwards from -0.5 to -pi + 0.5 passes over the top of the circle, which
            // turns the mouth down. The centre is set low, at 0.75 r, so that the top of the arc
            // lands 0.35 r below the middle of the face.
            cairo_arc_negative(cr, cx, cy + r * 0.75, r * 0.4, -0.5, -kPi + 0.5);
            cairo_stroke(cr);
            break;
        case 6:
            cairo_arc(cr, cx, cy + r * 0.05, r * 0.45, 0.3, kPi - 0.3);
            cairo_stroke(cr);
            Circle(cr, cx + r * 0.12, cy + r * 0.55, r * 0.14);
            Src(cr, Colour::Hex("#FF6B81"));
            cairo_fill(cr);
            break;
        case 8:
            Heart(cr, cx + r * 0.05, my, r * 0.45, kCherry);
            break;
        default:
            cairo_arc(cr, cx, cy + r * 0.05, r * 0.45, 0.4, kPi - 0.4);
            cairo_stroke(cr);
            // Reached with mood 9. The two lenses share one path and one fill and cover the eyes
            // painted earlier: an eye spans 0.32 r to 0.08 r above the centre, a lens 0.35 r to
            // 0.07 r.
            RoundRect(cr, cx - r * 0.6, cy - r * 0.35, r * 0.5, r * 0.28, r * 0.08);
            RoundRect(cr, cx + r * 0.1, cy - r * 0.35, r * 0.5, r * 0.28, r * 0.08);
            cairo_fill(cr);
            break;
    }
    if (mood == 1 || mood == 7 || wink) {
        for (int s = -1; s <= 1; s += 2) {
            Circle(cr, cx + s * r * 0.55, cy + r * 0.15, r * 0.12);
            cairo_set_source_rgba(cr, 1, 0.4, 0.45, 0.45);
            cairo_fill(cr);
        }
    }
}

void Medal(cairo_t* cr, int w, int h, int place) {
    const Colour metals[3] = {kGold, Colour::Hex("#CFD8DC"), Colour::Hex("#D08A4E")};
    // A place outside 1 to 3 takes the nearest metal: 0 gives the first one and 7 the third.
    Colour m = metals[std::clamp(place - 1, 0, 2)];
    // The ribbons go under the disc, which hides their lower ends. The factor s mirrors one
    // outline to both sides and also picks the colour, blue on the left and red on the right.
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, w * 0.5 + s * w * 0.05, h * 0.5);
        cairo_line_to(cr, w * 0.5 + s * w * 0.3, h * 0.02);
        cairo_line_to(cr, w * 0.5 + s * w * 0.12, h * 0.02);
        cairo_line_to(cr, w * 0.5 - s * w * 0.08, h * 0.45);
        cairo_close_path(cr);
        Shaded(cr, 0, h * 0.5, s < 0 ? kSky : kCherry, w * 0.02);
    }
    Ball(cr, w * 0.5, h * 0.62, w * 0.3, m);
    StarShape(cr, w * 0.5, h * 0.62, w * 0.16, w * 0.07);
    Src(cr, m.Lighter(0.45));
    cairo_fill(cr);
}

// With on false only the horn is painted; the soundOff sprite adds the Slash itself.
void Speaker(cairo_t* cr, int w, int h, bool on) {
    cairo_move_to(cr, w * 0.2, h * 0.4);
    cairo_line_to(cr, w * 0.35, h * 0.4);
    cairo_line_to(cr, w * 0.55, h * 0.24);
    cairo_line_to(cr, w * 0.55, h * 0.76);
    cairo_line_to(cr, w * 0.35, h * 0.6);
    cairo_line_to(cr, w * 0.2, h * 0.6);
    cairo_close_path(cr);
    Src(cr, Colour{1, 1, 1});
    cairo_fill(cr);
    Src(cr, Colour{1, 1, 1});
    cairo_set_line_width(cr, w * 0.05);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (on) {
        for (double r : {0.12, 0.22}) {
            cairo_new_sub_path(cr);
            // Zero radians points to the right, so a wave covers about 46 degrees above and below
            // that direction, opening away from the horn.
            cairo_arc(cr, w * 0.56, h * 0.5, w * r, -0.8, 0.8);
            cairo_stroke(cr);
        }
    }
}

void Note(cairo_t* cr, int w, int h) {
    Src(cr, Colour{1, 1, 1});
    cairo_set_line_width(cr, w * 0.06);
    cairo_move_to(cr, w * 0.42, h * 0.7);
    cairo_line_to(cr, w * 0.42, h * 0.24);
    cairo_line_to(cr, w * 0.7, h * 0.18);
    cairo_line_to(cr, w * 0.7, h * 0.62);
    cairo_stroke(cr);
    // A note head is centred 0.08 w to the left of its stem (0.34 against 0.42, 0.62 against 0.70)
    // and is 0.1 w in half-width, so it overlaps the stem's foot. The fill still uses the white
    // set at the start.
    for (double x : {0.34, 0.62}) {
        cairo_save(cr);
        cairo_translate(cr, w * x, h * (x < 0.5 ? 0.72 : 0.64));
        cairo_scale(cr, w * 0.1, w * 0.075);
        Circle(cr, 0, 0, 1);
        cairo_restore(cr);
        cairo_fill(cr);
    }
}

// Callers draw this after their icon, since the bar has to cross over it.
void Slash(cairo_t* cr, int w, int h) {
    cairo_move_to(cr, w * 0.22, h * 0.22);
    cairo_line_to(cr, w * 0.78, h * 0.78);
    Src(cr, kCherry);
    cairo_set_line_width(cr, w * 0.09);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void PlayTriangle(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s * 0.3, cy - s * 0.38);
    cairo_line_to(cr, cx + s * 0.42, cy);
    cairo_line_to(cr, cx - s * 0.3, cy + s * 0.38);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Src(cr, Colour{1, 1, 1});
    // Filling and then stroking the same outline in white, with round joins, is what rounds the
    // triangle's corners; it also makes the sign 0.05 s larger on each side.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, s * 0.1);
    cairo_stroke(cr);
}

// A card's rounded, star-strewn ground, both sides alike.
void CardGround(cairo_t* cr, int w, int h, const Colour& a, const Colour& b) {
    // The path is inset by 4 and the border is 8 wide, so the outer edge of the border falls
    // exactly on the edge of the picture.
    RoundRect(cr, 4, 4, w - 8, h - 8, w * 0.05);
    CairoPattern p(cairo_pattern_create_linear(0, 0, w, h));
    cairo_pattern_add_color_stop_rgb(p.get(), 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p.get(), 1, b.r, b.g, b.b);
    cairo_set_source(cr, p.get());
    cairo_fill_preserve(cr);
    Src(cr, Colour{1, 1, 1});
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    // The clip keeps stars at the edge from spilling past the rounded corners. Its outline is
    // built again because the stroke above cleared the path, and the matching restore lifts the
    // clip before the caller paints its own figures on the card.
    cairo_save(cr);
    RoundRect(cr, 4, 4, w - 8, h - 8, w * 0.05);
    cairo_clip(cr);
    double step = w / 8.0;
    // Odd rows are shifted by half a step. On a card 512 wide the step is 64: rows 0 and 2 start
    // at x = 0, rows 1 and 3 at x = 32. Running one step past the far edges leaves no bare strip
    // there.
    for (double y = 0; y < h + step; y += step)
        for (double x = ((static_cast<int>(y / step) % 2) ? step / 2 : 0); x < w + step;
             x += step) {
            StarShape(cr, x, y, step * 0.18, step * 0.08);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

void CardBack(cairo_t* cr, int w, int h, const Colour& a, const Colour& b) {
    CardGround(cr, w, h, a, b);
    // Two eyes peeking: the game's mark.
    for (int s = -1; s <= 1; s += 2) {
        Circle(cr, w * 0.5 + s * w * 0.09, h * 0.5, w * 0.075);
        Src(cr, Colour{1, 1, 1});
        cairo_fill_preserve(cr);
        Src(cr, kInk);
        cairo_set_line_width(cr, w * 0.012);
        cairo_stroke(cr);
        // The pupil's shift of 0.02 w does not depend on s, so both eyes look the same way, to the
        // right and slightly down.
        Circle(cr, w * 0.5 + s * w * 0.09 + w * 0.02, h * 0.5 + w * 0.01, w * 0.035);
        Src(cr, kInk);
        cairo_fill(cr);
    }
}

// The turned card of the daily bonus: the amount is written across its
// lower middle, so the coin sits in the upper part with the ground clear
// behind the text.
void CardFace(cairo_t* cr, int w, int h) {
    CardGround(cr, w, h, kGold, kCherry);
    // On the 200 by 280 card the coin is centred 61.6 from the top with a radius of 38, so even
    // its shadow ends near 102.
    Coin(cr, w * 0.5, h * 0.22, w * 0.19);
}

// Later coins lie over earlier ones. Coin 0 stays in the middle, because the factor (i > 0)
// cancels its sideways shift. On a 128-pixel sprite coin 1 is at x = 128 * (0.5 - 0.162), about
// 43, and y = 0.56 * 128 - 2, about 70. The count is chosen for looks and is not the amount in the
// sprite's name.
void CoinPile(cairo_t* cr, int w, int h, int coins) {
    for (int i = 0; i < coins; ++i) {
        double cx = w * (0.5 + 0.22 * std::cos(i * 2.4) * (i > 0)),
               cy = h * (0.62 - 0.06 * (i % 3)) - i * 2;
        Coin(cr, cx, cy, w * 0.2);
    }
}

// A cherry ball with a white cross (the miss mark, the close button).
void CrossBall(cairo_t* cr, int w, int h, double arm, double width) {
    // The arm and the line width are shares of the picture's width: an arm of 0.16 on 64 pixels
    // draws the bars from 21.76 to 42.24, well inside the ball.
    Ball(cr, w / 2.0, h / 2.0, w * 0.42, kCherry);
    cairo_move_to(cr, w * (0.5 - arm), h * (0.5 - arm));
    cairo_line_to(cr, w * (0.5 + arm), h * (0.5 + arm));
    cairo_move_to(cr, w * (0.5 + arm), h * (0.5 - arm));
    cairo_line_to(cr, w * (0.5 - arm), h * (0.5 + arm));
    Src(cr, Colour{1, 1, 1});
    cairo_set_line_width(cr, w * width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

using PaintFn = PaintedSprite::Paint;
using Entry = PaintedSprite;

// Builds the full list on each call. Nothing is painted here: the functions stored run later,
// after the locals of this call are gone, so whatever they need must be captured by value.
std::vector<Entry> Entries() {
    std::vector<Entry> e;
    auto add = [&](const std::string& path, int w, int h, PaintFn fn) {
        e.push_back({{path, w, h}, std::move(fn)});
    };
    // Makes a painter for a plain plate in the given colour. The corner radius follows the
    // sprite's height: a button 110 high gets 33, a label 64 high gets 19.2.
    auto plate = [](Colour c) {
        return [c](cairo_t* cr, int w, int h) { Plate(cr, 2, 2, w - 4, h - 4, h * 0.3, c); };
    };

    // Play screen.
    add("Images/Game/Common/cardBack", 512, 384,
        [](cairo_t* cr, int w, int h) { CardBack(cr, w, h, kSky, kLime); });
    add("Images/Game/Common/imgMiss@2x", 64, 64,
        [](cairo_t* cr, int w, int h) { CrossBall(cr, w, h, 0.16, 0.1); });
    add("Images/Game/boosters/hint@2x", 128, 128, [](cairo_t* cr, int w, int h) {
        Tile(cr, w, h, kGold);
        Magnifier(cr, w / 2.0, h / 2.0, w * 0.9);
    });
    add("Images/Game/boosters/radar@2x", 128, 128, [](cairo_t* cr, int w, int h) {
        Tile(cr, w, h, kGreen);
        Radar(cr, w / 2.0, h / 2.0, w * 0.9);
    });
    add("Images/Game/boosters/frozen@2x", 128, 128, [](cairo_t* cr, int w, int h) {
        Tile(cr, w, h, kIce);
        Snowflake(cr, w / 2.0, h / 2.0, w * 0.9);
    });
    add("Images/Game/LeaderboardCell/dotActive@2x", 24, 24,
        [](cairo_t* cr, int w, int h) { Ball(cr, w / 2.0, h / 2.0, w * 0.4, kGreen); });
    add("Images/Game/LeaderboardCell/dotInactive@2x", 24, 24,
        [](cairo_t* cr, int w, int h) { Ball(cr, w / 2.0, h / 2.0, w * 0.4, kGrey.Lighter(0.3)); });
    add("Images/Game/LeaderboardCell/bckUserCardBlue@2x", 300, 90, plate(kSky));
    add("Images/Game/LeaderboardCell/bckUserCardRed@2x", 300, 90, plate(kCherry));
    add("Images/Game/Settings/music@2x", 96, 96, [](cairo_t* cr, int w, int h) {
        Tile(cr, w, h, kSky);
        Note(cr, w, h);
    });
    add("Images/Game/Settings/musicOff@2x", 96, 96, [](cairo_t* cr, int w, int h) {
        Tile(cr, w, h, kGrey);
        Note(cr, w, h);
        Slash(cr, w, h);
    });
    // The path and the captured id come from the same counter, so the number in the name is the
    // face that gets painted.
    for (int id = 1; id <= 20; ++id)
        add("Images/Game/Leaderboard/Emoji/emoji" + std::to_string(id) + "@2x", 96, 96,
            [id](cairo_t* cr, int w, int h) {
                if (!EmojiPainter::Paint(cr, w, h, id)) Smiley(cr, w, h, id);
            });

    // Map. The play sign sits at the left, the button's label beside it.
    add("Images/Main/PlayButton/btnTopPlay@2x", 360, 130, [](cairo_t* cr, int w, int h) {
        Plate(cr, 2, 2, w - 4, h - 4, h * 0.4, kGreen);
        PlayTriangle(cr, h * 0.58, h * 0.46, h * 0.44);
    });
    // Sits lower and is darker than the plate of btnTopPlay, and its triangle moves along: 0.52 h
    // against 0.46 h is 7.8 pixels at a height of 130.
    add("Images/Main/PlayButton/play@2x", 360, 130, [](cairo_t* cr, int w, int h) {
        Plate(cr, 2, 8, w - 4, h - 10, h * 0.4, kGreen.Darker(0.15));
        PlayTriangle(cr, h * 0.58, h * 0.52, h * 0.4);
    });
    add("Images/Main/PlayButton/btnTopPlayGray@2x", 360, 130, [](cairo_t* cr, int w, int h) {
        Plate(cr, 2, 2, w - 4, h - 4, h * 0.4, kGrey);
        PlayTriangle(cr, h * 0.58, h * 0.46, h * 0.44);
    });
    add("Images/Main/TournamentIcon/places@2x", 280, 64, plate(Colour::Hex("#EAF4FF")));
    add("Images/Main/TournamentIcon/myplace@2x", 280, 64, plate(kGold.Lighter(0.3)));
    for (auto [name, c] : {std::pair{"activeRiborn", kGold}, std::pair{"inactiveRiborn", kGrey}}) {
        // A plain copy for the painter to capture: C++17 does not let a lambda capture a
        // structured binding directly.
        Colour col = c;
        add(std::string("Images/Popups/PopupIslands/") + name, 420, 110,
            [col](cairo_t* cr, int w, int h) {
                // One outline, mirrored by s, gives both ribbon tails. The notch moves inward from
                // the outer edge: at width 420 the left tail starts at x = 4 and its notch lies at
                // 29.2. The tails' inner ends at 0.2 w and 0.8 w vanish under the band, which is
                // painted afterwards from 0.12 w to 0.88 w.
                for (int s = -1; s <= 1; s += 2) {
                    double x = s < 0 ? 4 : w - 4;
                    cairo_move_to(cr, x, h * 0.3);
                    cairo_line_to(cr, w / 2.0 + s * w * 0.3, h * 0.3);
                    cairo_line_to(cr, w / 2.0 + s * w * 0.3, h * 0.9);
                    cairo_line_to(cr, x, h * 0.9);
                    cairo_line_to(cr, x - s * w * 0.06, h * 0.6);
                    cairo_close_path(cr);
                    Shaded(cr, h * 0.3, h * 0.9, col.Darker(0.2), 3);
                }
                RoundRect(cr, w * 0.12, h * 0.08, w * 0.76, h * 0.66, h * 0.12);
                Shaded(cr, h * 0.08, h * 0.74, col, 4);
            });
    }

    // The kit's general pieces.
    add("Images/UI/coin@2x", 96, 96,
        [](cairo_t* cr, int w, int h) { Coin(cr, w / 2.0, h / 2.0, w * 0.44); });
    add("Images/UI/heart@2x", 96, 96,
        [](cairo_t* cr, int w, int h) { Heart(cr, w / 2.0, h / 2.0, w * 1.0, kCherry); });
    add("Images/UI/heartEmpty@2x", 96, 96,
        [](cairo_t* cr, int w, int h) { Heart(cr, w / 2.0, h / 2.0, w * 1.0, kGrey); });
    add("Images/UI/star@2x", 96, 96, [](cairo_t* cr, int w, int h) {
        StarShape(cr, w / 2.0, h * 0.53, w * 0.46, w * 0.21);
        Shaded(cr, 0, h, kGold, w * 0.04);
    });
    add("Images/UI/starEmpty@2x", 96, 96, [](cairo_t* cr, int w, int h) {
        StarShape(cr, w / 2.0, h * 0.53, w * 0.46, w * 0.21);
        Shaded(cr, 0, h, kGrey, w * 0.04);
    });
    add("Images/UI/buttonGreen@2x", 320, 110, plate(kGreen));
    add("Images/UI/buttonBlue@2x", 320, 110, plate(kSky));
    add("Images/UI/buttonRed@2x", 320, 110, plate(kCherry));
    add("Images/UI/buttonGold@2x", 320, 110, plate(kGold));
    add("Images/UI/buttonGray@2x", 320, 110, plate(kGrey));
    add("Images/UI/buttonClose@2x", 96, 96,
        [](cairo_t* cr, int w, int h) { CrossBall(cr, w, h, 0.14, 0.09); });
    add("Images/UI/panel@2x", 480, 360, [](cairo_t* cr, int w, int h) {
        // The shadow has the body's size but sits 8 lower: at a height of 360 it ends at 356,
        // while the body ends at 348 and its rim at 351.
        RoundRect(cr, 8, 14, w - 16, h - 18, 36);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
        cairo_fill(cr);
        RoundRect(cr, 8, 6, w - 16, h - 18, 36);
        Gradient(cr, 0, h, Colour{1, 1, 1}, Colour::Hex("#EAF4FF"));
        cairo_fill_preserve(cr);
        Src(cr, kSky);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    });
    add("Images/UI/panelHeader@2x", 480, 96, [](cairo_t* cr, int w, int h) {
        RoundRect(cr, 4, 4, w - 8, h - 8, h * 0.4);
        CairoPattern p(cairo_pattern_create_linear(0, 0, w, 0));
        cairo_pattern_add_color_stop_rgb(p.get(), 0, kSky.r, kSky.g, kSky.b);
        cairo_pattern_add_color_stop_rgb(p.get(), 1, kLime.r, kLime.g, kLime.b);
        cairo_set_source(cr, p.get());
        cairo_fill(cr);
    });
    add("Images/UI/chestClosed@2x", 160, 160,
        [](cairo_t* cr, int w, int h) { Chest(cr, w, h, false); });
    add("Images/UI/chestOpen@2x", 160, 160,
        [](cairo_t* cr, int w, int h) { Chest(cr, w, h, true); });
    add("Images/UI/starChest@2x", 160, 160, [](cairo_t* cr, int w, int h) {
        Chest(cr, w, h, false);
        StarShape(cr, w * 0.5, h * 0.62, w * 0.14, w * 0.06);
        Shaded(cr, h * 0.5, h * 0.75, kGold.Lighter(0.2), 2);
    });
    add("Images/UI/lock@2x", 96, 96, [](cairo_t* cr, int w, int h) {
        cairo_new_sub_path(cr);
        // From pi to 2 pi is the upper half of the circle, as y points down. Its centre and the
        // top of the lock's body are both at 0.42 h, so the shackle stands right on the body.
        cairo_arc(cr, w / 2.0, h * 0.42, w * 0.2, kPi, 2 * kPi);
        Src(cr, kGrey.Darker(0.3));
        cairo_set_line_width(cr, w * 0.09);
        cairo_stroke(cr);
        RoundRect(cr, w * 0.2, h * 0.42, w * 0.6, h * 0.45, w * 0.08);
        Shaded(cr, h * 0.42, h * 0.87, kGold, w * 0.03);
    });
    add("Images/UI/freezeMark@2x", 96, 96, [](cairo_t* cr, int w, int h) {
        Ball(cr, w / 2.0, h / 2.0, w * 0.44, kIce);
        Snowflake(cr, w / 2.0, h / 2.0, w * 0.8);
    });

    // Popups that name their pictures.
    add("Images/Popups/PopupError/alert@2x", 160, 160, [](cairo_t* cr, int w, int h) {
        cairo_move_to(cr, w * 0.5, h * 0.1);
        cairo_line_to(cr, w * 0.92, h * 0.86);
        cairo_line_to(cr, w * 0.08, h * 0.86);
        cairo_close_path(cr);
        Shaded(cr, h * 0.1, h * 0.86, kGold, w * 0.05);
        // Bar and dot are gathered in one path and filled together in the dark colour, over the
        // finished triangle.
        RoundRect(cr, w * 0.46, h * 0.34, w * 0.08, h * 0.3, w * 0.04);
        Circle(cr, w * 0.5, h * 0.74, w * 0.05);
        Src(cr, kInk);
        cairo_fill(cr);
    });
    add("Images/Popups/PopupError/invalidName@2x", 160, 160, [](cairo_t* cr, int w, int h) {
        for (double r : {0.36, 0.25, 0.14}) {
            // The three arcs share one path and one stroke, and the new sub-path keeps them from
            // being joined by lines. The angles, about -140 and -40 degrees, lie evenly around
            // straight up.
            cairo_new_sub_path(cr);
            cairo_arc(cr, w * 0.5, h * 0.72, w * r, -kPi * 0.78, -kPi * 0.22);
        }
        Src(cr, kSky);
        cairo_set_line_width(cr, w * 0.07);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        Circle(cr, w * 0.5, h * 0.72, w * 0.05);
        Src(cr, kSky);
        cairo_fill(cr);
        Slash(cr, w, h);
    });
    for (int place = 1; place <= 3; ++place) {
        add("Images/Popups/PopupTournament/medal" + std::to_string(place) + "@2x", 96, 96,
            [place](cairo_t* cr, int w, int h) { Medal(cr, w, h, place); });
        // Repeats the colours in Medal, so a place's row and its medal match only while both lists
        // are changed together. The loop runs from 1 to 3, which keeps place - 1 inside the array.
        const Colour metals[3] = {kGold, Colour::Hex("#CFD8DC"), Colour::Hex("#D08A4E")};
        add("Images/Popups/PopupTournament/" + std::to_string(place) + "Pl@2x", 560, 90,
            plate(metals[place - 1]));
    }
    add("Images/Popups/PopupTournament/4Place@2x", 560, 90, plate(Colour::Hex("#EAF4FF")));
    add("Images/Popups/PopupTournament/2@2x", 560, 90, plate(kLime));
    add("Images/Popups/PopupTournament/Coins/coins1000@2x", 128, 128,
        [](cairo_t* cr, int w, int h) { CoinPile(cr, w, h, 6); });
    add("Images/Popups/PopupTournament/Coins/coins500@2x", 128, 128,
        [](cairo_t* cr, int w, int h) { CoinPile(cr, w, h, 4); });
    add("Images/Popups/PopupTournament/Coins/coins250@2x", 128, 128,
        [](cairo_t* cr, int w, int h) { CoinPile(cr, w, h, 2); });
    // The same three icons are entered under both folders, because a sprite is found and stored by
    // its full path.
    for (std::string folder : {"Images/Popups/PopupTournament/Boosters/",
                               "Images/Popups/PopupBoosterAdvPrize/Boosters/"}) {
        add(folder + "magnifier@2x", 96, 96,
            [](cairo_t* cr, int w, int h) { Magnifier(cr, w / 2.0, h / 2.0, w); });
        add(folder + "radarIcon@2x", 96, 96,
            [](cairo_t* cr, int w, int h) { Radar(cr, w / 2.0, h / 2.0, w); });
        add(folder + "snow@2x", 96, 96,
            [](cairo_t* cr, int w, int h) { Snowflake(cr, w / 2.0, h / 2.0, w); });
    }
    add("Images/Popups/PopupBoosterAdv/Boosters/magnifierBooster@2x", 160, 160,
        [](cairo_t* cr, int w, int h) {
            Tile(cr, w, h, kGold);
            Magnifier(cr, w / 2.0, h / 2.0, w * 0.9);
        });
    add("Images/Popups/PopupBoosterAdv/Boosters/radarBooster@2x", 160, 160,
        [](cairo_t* cr, int w, int h) {
            Tile(cr, w, h, kGreen);
            Radar(cr, w / 2.0, h / 2.0, w * 0.9);
        });
    add("Images/Popups/PopupBoosterAdv/Boosters/snowBooster@2x", 160, 160,
        [](cairo_t* cr, int w, int h) {
            Tile(cr, w, h, kIce);
            Snowflake(cr, w / 2.0, h / 2.0, w * 0.9);
        });
    add("Images/Popups/PopupSettings/header1@2x", 260, 80, plate(kSky));
    add("Images/Popups/PopupSettings/header2@2x", 260, 80, plate(kGrey.Lighter(0.3)));
    add("Images/Popups/PopupSettings/music@2x", 96, 96, [](cairo_t* cr, int w, int h) {
        Tile(cr, w, h, kSky);
        Note(cr, w, h);
    });
    add("Images/Popups/PopupSettings/musicOff@2x", 96, 96, [](cairo_t* cr, int w, int h) {
        Tile(cr, w, h, kGrey);
        Note(cr, w, h);
        Slash(cr, w, h);
    });
    add("Images/Popups/PopupSettings/sound@2x", 96, 96, [](cairo_t* cr, int w, int h) {
        Tile(cr, w, h, kSky);
        Speaker(cr, w, h, true);
    });
    add("Images/Popups/PopupSettings/soundOff@2x", 96, 96, [](cairo_t* cr, int w, int h) {
        Tile(cr, w, h, kGrey);
        Speaker(cr, w, h, false);
        Slash(cr, w, h);
    });
    add("Images/Popups/PopupDailyBonus/unknownCard2@2x", 200, 280,
        [](cairo_t* cr, int w, int h) { CardFace(cr, w, h); });
    add("Images/Popups/PopupTutorialRadar/point@2x", 64, 64,
        [](cairo_t* cr, int w, int h) { Ball(cr, w / 2.0, h / 2.0, w * 0.3, kGreen); });
    // The map screen's islands and pieces.
    for (auto& m : MapArt::Entries()) e.push_back(std::move(m));
    // The play screen's and match popups' own pieces.
    for (auto& m : MatchArt::Entries()) e.push_back(std::move(m));
    // The shop's, the daily rewards' and the offers' sprites.
    for (auto& s : ShopArt::Entries()) e.push_back(std::move(s));
    // The dialogs' icons, stars and symbols.
    for (auto& p : PopupArt::Entries()) e.push_back(std::move(p));
    // Paths should stay unique across the joined lists: given a duplicate, Write would paint the
    // first entry, while WriteAll would paint both to one file and leave the last.
    return e;
}

}  // namespace

// Returns only the paths and sizes; no picture is painted, and the painters are dropped with the
// temporary list.
std::vector<Sprite> ArtKit::Sprites() {
    std::vector<Sprite> out;
    for (auto& e : Entries()) out.push_back(e.sprite);
    return out;
}

namespace {
// Paints one entry at its own size and saves it. A new ARGB32 surface starts fully transparent, so
// whatever the painter leaves untouched stays see-through in the PNG.
bool PaintToPng(const Entry& e, const std::filesystem::path& file, std::string& error) {
    const CairoSurface s(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.sprite.width, e.sprite.height));
    // The context is a temporary that ends with this statement, so it is released before the
    // surface is written out.
    e.paint(CairoContext(cairo_create(s.get())).get(), e.sprite.width, e.sprite.height);
    std::error_code ec;
    // The error code is ignored on purpose of the next step: if the folder could not be made,
    // writing the PNG fails and reports it with the file's name.
    std::filesystem::create_directories(file.parent_path(), ec);
    cairo_status_t st = cairo_surface_write_to_png(s.get(), file.string().c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + file.string() + ": " + cairo_status_to_string(st);
        return false;
    }
    return true;
}
}  // namespace

// Looks the sprite up by path alone and paints it at the size in the list, whatever size the
// argument carries. The file name is used as given, with no extension added.
bool ArtKit::Write(const Sprite& sprite, const std::filesystem::path& file, std::string& error) {
    for (auto& e : Entries())
        if (e.sprite.path == sprite.path) return PaintToPng(e, file, error);
    error = "no sprite " + sprite.path;
    return false;
}

bool ArtKit::WriteAll(const std::filesystem::path& resources, std::string& error) {
    for (auto& e : Entries())
        if (!PaintToPng(e, resources / (e.sprite.path + ".png"), error)) return false;
    return true;
}

}  // namespace twinsight::studio
