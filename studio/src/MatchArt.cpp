/*
 * Builds the table of sprites for the play screen and the match popups: each row ties an image
 * path and a pixel size to a function that paints it. Entries() only fills the table; painting
 * happens when the holder of a row calls its function with a cairo context and the size. The
 * helpers work in sprite pixels with y growing downwards and paint back to front, so later shapes
 * cover earlier ones. They share the state of the one context, where colour, line width, caps and
 * dashes stay set until something changes them. A helper therefore has to set what it depends on.
 */
#include "MatchArt.h"

#include <cmath>
#include <string>

#include "Colour.h"
#include "Shapes.h"

namespace twinsight::studio {

namespace {

constexpr double kPi = Shapes::kPi;
// The palette sits at namespace scope, so the painting lambdas can use it without capturing
// anything. A change here recolours every sprite that uses the name: kDeep, for one, is the blue
// ring, the speaker and the tutorial card's border.
const Colour kSky = Colour::Hex("#55A9FF");
const Colour kDeep = Colour::Hex("#1C5FC8");
const Colour kGold = Colour::Hex("#FFC83D");
const Colour kGreen = Colour::Hex("#3FB950");
const Colour kIce = Colour::Hex("#8FDCFF");
const Colour kInk = Colour::Hex("#2C3350");
const Colour kCherry = Colour::Hex("#E5304A");

// Sets the source colour only and paints nothing; the colour then holds for later fills and
// strokes until the next call or gradient.
void Set(cairo_t* cr, const Colour& c, double a = 1) {
    Shapes::SetColour(cr, c, a);
}

// An outline ring of a zone: the ellipse or rounded box inset by half the
// line, so the stroke stays inside the sprite.
void Ring(cairo_t* cr, int w, int h, bool ellipse, double line, const Colour& c, double a = 1) {
    // The extra 1 leaves a clear pixel outside the stroke. With a line of 22 the inset is 12, so
    // on a 256 sprite the ellipse has radius 116 and its stroke ends at 127 of 128.
    const double inset = line / 2 + 1;
    cairo_new_path(cr);
    if (ellipse)
        Shapes::Ellipse(cr, w / 2.0, h / 2.0, w / 2.0 - inset, h / 2.0 - inset);
    else
        Shapes::RoundRect(cr, inset, inset, w - inset, h - inset, std::min(w, h) * 0.12);
    cairo_set_line_width(cr, line);
    Set(cr, c, a);
    cairo_stroke(cr);
}

// Both strokes start 1 pixel from the sprite's edge, because Ring derives its inset from the line.
// The ink covers 1 to 23 and the white 1 to 17, so the dark line shows only as a 6 pixel shadow on
// the inner side. The white has to come second, or the translucent ink would tint it.
void WhiteRing(cairo_t* cr, int w, int h, bool ellipse) {
    Ring(cr, w, h, ellipse, 22, kInk, 0.35);
    Ring(cr, w, h, ellipse, 16, Colour::Hex("#FFFFFF"));
}

// The dashes run along the middle of the blue line: its inset is 10 / 2 + 1 = 6, the same value as
// the fixed inset below. Change one and the other must follow. A 4 pixel dash on a 10 pixel line
// leaves 3 pixels of blue on each side.
void BlueRing(cairo_t* cr, int w, int h, bool ellipse) {
    Ring(cr, w, h, ellipse, 10, kDeep);
    // Dashes of white on the blue ring: a pattern, not only a colour.
    const double inset = 6;
    cairo_new_path(cr);
    if (ellipse)
        Shapes::Ellipse(cr, w / 2.0, h / 2.0, w / 2.0 - inset, h / 2.0 - inset);
    else
        Shapes::RoundRect(cr, inset, inset, w - inset, h - inset, std::min(w, h) * 0.12);
    // 14 pixels drawn, then 10 left out, measured along the outline. The cap style is taken from
    // the context; round caps would lengthen every dash by 2 pixels at each end.
    const double dash[] = {14, 10};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 4);
    Set(cr, kSky.Lighter(0.4));
    cairo_stroke(cr);
    // Dashes belong to the context's state, so without this reset later strokes on the same
    // context would come out dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// `edge` is the outline's width as a share of the radius, with a floor of 2 pixels so that small
// discs keep a visible rim. The sun in the 64 pixel picture icon has radius 5.12, where 0.08 would
// give 0.41, so 2 is used. The outline is centred on the radius, so the disc reaches half a line
// further out than `r`.
void Disc(cairo_t* cr, double cx, double cy, double r, const Colour& c, double edge = 0.08) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    Shapes::VerticalGradient(cr, cy - r, cy + r, c.Lighter(0.25), c.Darker(0.15));
    // Keeps the circle in the path for the outline stroke; a plain fill would clear it.
    cairo_fill_preserve(cr);
    Set(cr, c.Darker(0.45));
    cairo_set_line_width(cr, std::max(2.0, r * edge));
    cairo_stroke(cr);
}

// Draws the short stroke down and the long one up as a single line, so the corner gets a round
// join. `s` scales the mark, which spans 0.9 * s across. For foundTick s is 38.4 around (32, 32),
// giving about (14.7, 32.8), (27.4, 44.3) and (49.3, 20.5). The round cap and join stay set on the
// context afterwards.
void Tick(cairo_t* cr, double cx, double cy, double s, double line) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.45, cy + s * 0.02);
    cairo_line_to(cr, cx - s * 0.12, cy + s * 0.32);
    cairo_line_to(cr, cx + s * 0.45, cy - s * 0.3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, line);
    Set(cr, Colour::Hex("#FFFFFF"));
    cairo_stroke(cr);
}

// `shade` darkens only the lower end of the gradient, so puffs differ at the bottom while their
// tops stay white.
void Puff(cairo_t* cr, double cx, double cy, double r, double shade) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    Shapes::VerticalGradient(cr, cy - r, cy + r, Colour::Hex("#FFFFFF"),
                             Colour::Hex("#DCEBFF").Darker(shade));
    cairo_fill(cr);
}

// A bank of cloud puffs filling the sprite, its soft edge on `edgeRight`.
void CloudBank(cairo_t* cr, int w, int h, bool edgeRight) {
    // At a width of 570 the edge lies at 490.2 for the left bank and at 79.8 for the right one,
    // which leaves a strip of 79.8 pixels for the puffs to bulge into.
    const double edge = edgeRight ? w * 0.86 : w * 0.14;
    // Solid cloud up to the puffy edge; beyond it only the puffs.
    if (edgeRight)
        cairo_rectangle(cr, 0, 0, edge, h);
    else
        cairo_rectangle(cr, edge, 0, w - edge, h);
    Set(cr, Colour::Hex("#EEF6FF"));
    cairo_fill(cr);
    // Nine puffs in a column hide the straight edge. At 570 by 415 their centres are about 46
    // pixels apart and their radius is about 45.7, so neighbours overlap without gaps. The wobble
    // is at most 22.8 pixels, so the furthest a puff can reach is about 558.7 of 570. Larger
    // factors here could cut the puffs off at the sprite's border.
    for (int i = 0; i < 9; ++i) {
        const double y = h * (i + 0.5) / 9.0;
        const double wobble = std::sin(i * 1.7) * w * 0.04;
        Puff(cr, edge + wobble, y, h * 0.11, 0.05 * (i % 3));
    }
    // The multiplications modulo 100 scatter the puffs without a random generator, so the sprite
    // is the same on every run. For i = 1 the centre is at 37% of the width and 53% of the height.
    for (int i = 0; i < 14; ++i) {
        const double x = w * ((i * 37) % 100) / 100.0, y = h * ((i * 53) % 100) / 100.0;
        const double fromEdge = edgeRight ? edge - x : x - edge;
        // The distance is negative beyond the edge, so this one test drops puffs outside the bank
        // as well as those too close to its border. In the left bank i = 5 gives x = 484.5, only
        // 5.7 pixels from the edge and below the limit of 41.5, so it is skipped.
        if (fromEdge < h * 0.1) continue;
        Puff(cr, x, y, h * 0.09, 0.08);
    }
}

// The rim is one path of 16 arcs of 22.5 degrees, in turn at the full radius and at 0.78 of it.
// cairo_arc draws a straight line from the current point to its own start, and those lines form
// the sides of the teeth. The hub is painted in blue over the white, so it is not a transparent
// hole.
void Gear(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = i * kPi / teeth, a1 = (i + 1) * kPi / teeth;
        const double rr = i % 2 == 0 ? r : r * 0.78;
        cairo_arc(cr, cx, cy, rr, a0, a1);
    }
    cairo_close_path(cr);
    Set(cr, Colour::Hex("#FFFFFF"));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.32, 0, 2 * kPi);
    Set(cr, kDeep);
    cairo_fill(cr);
}

// All positions are fractions of the width, so the drawing expects a square sprite; `h` is
// accepted only to match the other painters.
void Speaker(cairo_t* cr, int w, int h, bool on) {
    const double s = w;
    cairo_new_path(cr);
    cairo_move_to(cr, s * 0.18, s * 0.4);
    cairo_line_to(cr, s * 0.34, s * 0.4);
    cairo_line_to(cr, s * 0.52, s * 0.22);
    cairo_line_to(cr, s * 0.52, s * 0.78);
    cairo_line_to(cr, s * 0.34, s * 0.6);
    cairo_line_to(cr, s * 0.18, s * 0.6);
    cairo_close_path(cr);
    Set(cr, kDeep);
    cairo_fill(cr);
    cairo_set_line_width(cr, s * 0.06);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The sound waves take over the blue set for the body. Each arc runs 0.8 radians, about 46
    // degrees, to either side of the direction pointing right.
    if (on) {
        for (double r : {0.14, 0.26}) {
            cairo_new_path(cr);
            cairo_arc(cr, s * 0.54, s * 0.5, s * r, -0.8, 0.8);
            cairo_stroke(cr);
        }
    } else {
        Set(cr, kCherry);
        // Both bars of the cross go into one path and one stroke. The fill of the body has already
        // emptied the path, so no new one has to be started.
        cairo_move_to(cr, s * 0.62, s * 0.36);
        cairo_line_to(cr, s * 0.86, s * 0.64);
        cairo_move_to(cr, s * 0.86, s * 0.36);
        cairo_line_to(cr, s * 0.62, s * 0.64);
        cairo_stroke(cr);
    }
    (void)h;
}

// A small explanation card of the booster tutorials: a rounded sky card
// with a scene drawn by `inside`.
void TutorialCard(cairo_t* cr, int w, int h, const std::function<void()>& inside) {
    cairo_new_path(cr);
    Shapes::RoundRect(cr, 4, 4, w - 4, h - 4, 22);
    Shapes::VerticalGradient(cr, 0, h, Colour::Hex("#EAF4FF"), Colour::Hex("#C9E3FF"));
    cairo_fill_preserve(cr);
    Set(cr, kDeep, 0.6);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    inside();
}

// A miniature of the two pictures: hills, sun and the sea line.
void MiniPicture(cairo_t* cr, double x, double y, double w, double h) {
    cairo_new_path(cr);
    Shapes::RoundRect(cr, x, y, x + w, y + h, 8);
    Shapes::VerticalGradient(cr, y, y + h, Colour::Hex("#9ED8FF"), Colour::Hex("#E8F7FF"));
    cairo_fill(cr);
    cairo_new_path(cr);
    Shapes::Ellipse(cr, x + w * 0.3, y + h * 0.95, w * 0.45, h * 0.35);
    Set(cr, kGreen);
    cairo_fill(cr);
    Disc(cr, x + w * 0.78, y + h * 0.28, h * 0.12, kGold);
}

// (x, y) is the root of the finger, not its tip. The finger is 0.5 * s long and turned 30 degrees
// to the left, so the tip lies 0.25 * s left of that point and about 0.43 * s above it. In
// radarTut1 the root is at (272.8, 265.2) with s = 153, which puts the tip near (234.5, 199), on
// the ball.
void PointingHand(cairo_t* cr, double x, double y, double s) {
    // The move and the turn must be undone by the matching restore, or whatever is drawn next
    // would be shifted and tilted as well.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -kPi / 6);
    cairo_new_path(cr);
    Shapes::RoundRect(cr, -s * 0.09, -s * 0.5, s * 0.09, 0, s * 0.09);
    Shapes::RoundRect(cr, -s * 0.24, -s * 0.12, s * 0.24, s * 0.26, s * 0.12);
    Set(cr, Colour::Hex("#FFFFFF"));
    cairo_fill_preserve(cr);
    Set(cr, kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The line widths are fixed in pixels and do not follow `r`, so the marks look heavier on a small
// ball.
void BoosterBall(cairo_t* cr, double cx, double cy, double r, const Colour& c, bool radar) {
    Disc(cr, cx, cy, r, c, 0.06);
    if (radar) {
        for (double k : {0.7, 0.4}) {
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, r * k, 0, 2 * kPi);
            Set(cr, Colour::Hex("#FFFFFF"), 0.9);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
    } else {
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Set(cr, Colour::Hex("#FFFFFF"));
        // Three full diameters at 0, 60 and 120 degrees make a star with six arms, each reaching
        // 0.6 of the radius.
        for (int i = 0; i < 3; ++i) {
            const double a = i * kPi / 3;
            cairo_move_to(cr, cx - std::cos(a) * r * 0.6, cy - std::sin(a) * r * 0.6);
            cairo_line_to(cr, cx + std::cos(a) * r * 0.6, cy + std::sin(a) * r * 0.6);
        }
        cairo_stroke(cr);
    }
}

// The badge takes a square of side `h` at the left and the name bar starts right after it, so `w`
// has to be greater than h + 10. In freezeTut2 the card is 308 by 68 and the bar runs from 68 to
// 298.
void PlayerCard(cairo_t* cr, double x, double y, double w, double h, bool frozen) {
    cairo_new_path(cr);
    Shapes::RoundRect(cr, x, y, x + w, y + h, 12);
    Set(cr, Colour::Hex("#FFFFFF"));
    cairo_fill_preserve(cr);
    Set(cr, kDeep, 0.5);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Disc(cr, x + h * 0.5, y + h * 0.5, h * 0.32, kCherry.Lighter(0.3));
    cairo_new_path(cr);
    Shapes::RoundRect(cr, x + h, y + h * 0.3, x + w - 10, y + h * 0.45, 4);
    Set(cr, kInk, 0.5);
    cairo_fill(cr);
    // The ice goes on last and covers the whole card, so the badge and the bar show through it
    // tinted.
    if (frozen) {
        cairo_new_path(cr);
        Shapes::RoundRect(cr, x, y, x + w, y + h, 12);
        Set(cr, kIce, 0.55);
        cairo_fill(cr);
    }
}

}  // namespace

// Builds a new table on each call, in the order of the add calls. The painting lambdas capture
// nothing, so the rows stay usable after this function's locals are gone.
std::vector<MatchArt::Entry> MatchArt::Entries() {
    std::vector<Entry> e;
    auto add = [&](const std::string& path, int w, int h,
                   std::function<void(cairo_t*, int, int)> fn) {
        e.push_back({{path, w, h}, std::move(fn)});
    };
    add("Images/Game/Common/zoneCircleWhite@2x", 256, 256,
        [](cairo_t* cr, int w, int h) { WhiteRing(cr, w, h, true); });
    add("Images/Game/Common/zoneCircleBlue@2x", 256, 256,
        [](cairo_t* cr, int w, int h) { BlueRing(cr, w, h, true); });
    add("Images/Game/Common/zoneRectWhite@2x", 256, 256,
        [](cairo_t* cr, int w, int h) { WhiteRing(cr, w, h, false); });
    add("Images/Game/Common/zoneRectBlue@2x", 256, 256,
        [](cairo_t* cr, int w, int h) { BlueRing(cr, w, h, false); });
    add("Images/Game/Common/foundTick@2x", 64, 64, [](cairo_t* cr, int w, int) {
        Disc(cr, w / 2.0, w / 2.0, w * 0.44, kGreen, 0.12);
        Tick(cr, w / 2.0, w / 2.0, w * 0.6, w * 0.12);
    });
    add("Images/Game/Common/levelComplete@2x", 256, 256, [](cairo_t* cr, int w, int) {
        Disc(cr, w / 2.0, w / 2.0, w * 0.46, kGreen, 0.05);
        cairo_new_path(cr);
        // The star's inner radius is 0.17 * 256 = 43.5 pixels, while the tick below extends only
        // about 34.6 to each side, so the tick stays on the star's body.
        Shapes::Star(cr, w / 2.0, w / 2.0, w * 0.38, w * 0.17);
        Set(cr, kGold);
        cairo_fill_preserve(cr);
        Set(cr, kGold.Darker(0.4));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        Tick(cr, w / 2.0, w / 2.0 + 4, w * 0.3, w * 0.06);
    });
    add("Images/Game/Common/hand@2x", 128, 128, [](cairo_t* cr, int w, int) {
        // A white cartoon glove pointing up-left at the zone: the index
        // finger out, three fingers curled over the palm, the thumb at its
        // side and a cuff, each outlined in ink and shaded.
        const Colour glove = Colour::Hex("#FFFFFF");
        // Takes two corners and a radius as fractions of the width, in the upright pose; the
        // transform set below tilts the whole glove at once.
        auto part = [&](double x0, double y0, double x1, double y1, double r) {
            Shapes::RoundRect(cr, x0 * w, y0 * w, x1 * w, y1 * w, r * w);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            Shapes::ShadedFill(cr, glove, y0 * w, y1 * w, {0.0, 0.12, w * 0.035, 0.8});
        };
        cairo_save(cr);
        // Read from the last call back: the centre of the sprite moves to the origin, the glove
        // turns 45 degrees to the left, and the centre is put down at (0.56, 0.58). The fingertip
        // at (0.5, 0.04) ends up near (0.235, 0.255), about pixel (30, 33) of 128. Moving it
        // changes the spot the hand points at.
        cairo_translate(cr, w * 0.56, w * 0.58);
        cairo_rotate(cr, -kPi / 4);
        cairo_translate(cr, -w * 0.5, -w * 0.5);
        Set(cr, kInk);
        part(0.43, 0.04, 0.57, 0.5, 0.07);  // the index finger
        for (int i = 0; i < 3; ++i)         // the curled fingers
            part(0.55 + i * 0.005, 0.4 + i * 0.1, 0.73 - i * 0.02, 0.52 + i * 0.1, 0.06);
        // The palm covers the inner ends of the fingers painted before it, and the next loop lays
        // their front parts over it, so they look folded around the hand.
        part(0.3, 0.42, 0.64, 0.8, 0.12);  // the palm
        for (int i = 0; i < 3; ++i) {      // the curled fingers over it
            Shapes::RoundRect(cr, 0.52 * w, (0.44 + i * 0.1) * w, 0.72 * w, (0.54 + i * 0.1) * w,
                              0.05 * w);
            Shapes::ShadedFill(cr, glove, (0.44 + i * 0.1) * w, (0.54 + i * 0.1) * w,
                               {0.0, 0.1, w * 0.03, 0.8});
        }
        part(0.2, 0.5, 0.36, 0.7, 0.07);    // the thumb
        part(0.33, 0.78, 0.61, 0.9, 0.03);  // the cuff
        cairo_move_to(cr, 0.38 * w, 0.84 * w);
        cairo_line_to(cr, 0.56 * w, 0.84 * w);
        Set(cr, kInk, 0.35);
        cairo_set_line_width(cr, w * 0.02);
        cairo_stroke(cr);
        cairo_restore(cr);
    });
    add("Images/Game/Common/focusRing@2x", 256, 256, [](cairo_t* cr, int w, int h) {
        // The keyboard focus: a thick gold ring with a dark rim, seen on any art.
        cairo_new_path(cr);
        Shapes::RoundRect(cr, 8, 8, w - 8, h - 8, w * 0.18);
        cairo_set_line_width(cr, 14);
        Set(cr, kInk, 0.6);
        // Gold goes over the same path, 8 wide on 14, which leaves a dark rim of 3 pixels on both
        // sides; the path has to survive the first stroke for this.
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 8);
        Set(cr, kGold);
        cairo_stroke(cr);
    });
    add("Images/Game/Common/cloudsLeft@2x", 570, 415,
        [](cairo_t* cr, int w, int h) { CloudBank(cr, w, h, true); });
    add("Images/Game/Common/cloudsRight@2x", 570, 415,
        [](cairo_t* cr, int w, int h) { CloudBank(cr, w, h, false); });
    add("Images/Game/boosters/arrow@2x", 96, 96, [](cairo_t* cr, int w, int h) {
        cairo_new_path(cr);
        // Starts at the tip at the bottom and goes clockwise around the arrow, which points down
        // because y grows downwards.
        cairo_move_to(cr, w * 0.5, h * 0.92);
        cairo_line_to(cr, w * 0.12, h * 0.5);
        cairo_line_to(cr, w * 0.34, h * 0.5);
        cairo_line_to(cr, w * 0.34, h * 0.08);
        cairo_line_to(cr, w * 0.66, h * 0.08);
        cairo_line_to(cr, w * 0.66, h * 0.5);
        cairo_line_to(cr, w * 0.88, h * 0.5);
        cairo_close_path(cr);
        Shapes::VerticalGradient(cr, 0, h, kGold.Lighter(0.3), kGold.Darker(0.1));
        cairo_fill_preserve(cr);
        Set(cr, kGold.Darker(0.5));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    });
    add("Images/Game/Settings/settings@2x", 96, 96,
        [](cairo_t* cr, int w, int) { Gear(cr, w / 2.0, w / 2.0, w * 0.42); });
    add("Images/Game/Settings/sound@2x", 96, 96,
        [](cairo_t* cr, int w, int h) { Speaker(cr, w, h, true); });
    add("Images/Game/Settings/soundOff@2x", 96, 96,
        [](cairo_t* cr, int w, int h) { Speaker(cr, w, h, false); });
    add("Images/Game/Settings/exit@2x", 96, 96, [](cairo_t* cr, int w, int) {
        cairo_set_line_width(cr, w * 0.08);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        Set(cr, kCherry);
        cairo_new_path(cr);
        Shapes::RoundRect(cr, w * 0.16, w * 0.16, w * 0.6, w * 0.84, w * 0.06);
        cairo_stroke(cr);
        cairo_move_to(cr, w * 0.42, w * 0.5);
        cairo_line_to(cr, w * 0.88, w * 0.5);
        // The shaft and the head are separate subpaths that meet at (0.88, 0.5), the point of the
        // arrow leaving the door.
        cairo_move_to(cr, w * 0.74, w * 0.36);
        cairo_line_to(cr, w * 0.88, w * 0.5);
        cairo_line_to(cr, w * 0.74, w * 0.64);
        cairo_stroke(cr);
    });
    add("Images/Popups/PopupBeginLevel/meRing@2x", 128, 128,
        [](cairo_t* cr, int w, int h) { Ring(cr, w, h, true, 8, kGold); });
    add("Images/Popups/PopupBeginLevel/loading@2x", 96, 96, [](cairo_t* cr, int w, int) {
        cairo_set_line_width(cr, w * 0.12);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Set(cr, Colour::Hex("#FFFFFF"), 0.9);
        cairo_new_path(cr);
        // Angles start at the right and grow clockwise on screen, so 270 degrees end at the top
        // and the open quarter is the upper right one.
        cairo_arc(cr, w / 2.0, w / 2.0, w * 0.36, 0, kPi * 1.5);
        cairo_stroke(cr);
    });
    add("Images/Popups/PopupBeginLevel/picture@2x", 64, 64, [](cairo_t* cr, int w, int) {
        cairo_new_path(cr);
        Shapes::RoundRect(cr, 4, 10, w - 4, w - 10, 8);
        Set(cr, kSky);
        cairo_fill_preserve(cr);
        Set(cr, kDeep);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, 8, w - 14);
        cairo_line_to(cr, w * 0.4, w * 0.45);
        cairo_line_to(cr, w * 0.62, w * 0.66);
        cairo_line_to(cr, w * 0.75, w * 0.55);
        cairo_line_to(cr, w - 8, w - 14);
        cairo_close_path(cr);
        Set(cr, kGreen);
        cairo_fill(cr);
        Disc(cr, w * 0.72, w * 0.32, w * 0.08, kGold);
    });
    add("Images/Popups/PopupEndLevel/clock@2x", 96, 96, [](cairo_t* cr, int w, int) {
        Disc(cr, w / 2.0, w / 2.0, w * 0.42, kSky, 0.08);
        cairo_set_line_width(cr, w * 0.07);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Set(cr, Colour::Hex("#FFFFFF"));
        cairo_move_to(cr, w / 2.0, w / 2.0);
        cairo_line_to(cr, w / 2.0, w * 0.24);
        cairo_move_to(cr, w / 2.0, w / 2.0);
        cairo_line_to(cr, w * 0.7, w * 0.58);
        cairo_stroke(cr);
    });
    add("Images/Popups/PopupFrozenMe/frost@2x", 600, 250, [](cairo_t* cr, int w, int h) {
        // Ice creeping in from the edges; the middle stays clear.
        for (int i = 0; i < 60; ++i) {
            // i % 4 picks the edge: 0 is the top, 1 the left, 2 the bottom and 3 the right, 15
            // circles each, while t moves them along it. For i = 30 the circle sits at (300, 250)
            // on the bottom edge, and for i = 31 at about (600, 129) on the right. Radii stay
            // between 17.5 and 42.5 pixels, which keeps the middle free.
            const double t = i / 60.0;
            const double x = (i % 2 == 0) ? w * t : (i % 4 == 1 ? 0.0 : w);
            const double y = (i % 2 == 0) ? (i % 4 == 0 ? 0.0 : h) : h * t;
            cairo_new_path(cr);
            cairo_arc(cr, x, y, h * (0.12 + 0.05 * std::sin(i * 2.3)), 0, 2 * kPi);
            Set(cr, kIce.Lighter(0.5), 0.75);
            cairo_fill(cr);
        }
        Ring(cr, w, h, false, 10, kIce.Lighter(0.2), 0.9);
    });
    add("Images/Popups/PopupTutorialRadar/circle@2x", 256, 256, [](cairo_t* cr, int w, int h) {
        cairo_new_path(cr);
        cairo_arc(cr, w / 2.0, h / 2.0, w * 0.48, 0, 2 * kPi);
        Set(cr, kGreen, 0.18);
        cairo_fill(cr);
        for (double r : {0.48, 0.32, 0.16}) {
            cairo_new_path(cr);
            cairo_arc(cr, w / 2.0, h / 2.0, w * r, 0, 2 * kPi);
            cairo_set_line_width(cr, 4);
            Set(cr, kGreen.Lighter(0.3), 0.9);
            cairo_stroke(cr);
        }
    });
    add("Images/Popups/PopupTutorialRadar/line@2x", 256, 256, [](cairo_t* cr, int w, int h) {
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2.0, h / 2.0);
        // The wedge begins straight up and opens 0.5 radians, about 29 degrees, clockwise. Its
        // point is the centre of the sprite, so turning the sprite about its centre sweeps the
        // circle.
        cairo_arc(cr, w / 2.0, h / 2.0, w * 0.47, -kPi / 2, -kPi / 2 + 0.5);
        cairo_close_path(cr);
        Set(cr, kGreen.Lighter(0.5), 0.55);
        cairo_fill(cr);
    });
    // Stretched over the whole pictures' area, which the cover leaves clear
    // as a plain rectangle: a thin frame along its very edge.
    add("Images/Popups/PopupTutorialRadar/holeFrame@2x", 1600, 600, [](cairo_t* cr, int w, int h) {
        cairo_new_path(cr);
        // Half of the 8 pixel line is 4, so the stroke fills exactly the outer 8 pixels with no
        // margin, unlike Ring.
        cairo_rectangle(cr, 4, 4, w - 8, h - 8);
        cairo_set_line_width(cr, 8);
        Set(cr, kGreen.Lighter(0.4), 0.95);
        cairo_stroke(cr);
    });
    const std::string radarFolder = "Images/Popups/PopupTutorialBoosters/Radar/";
    const std::string freezeFolder = "Images/Popups/PopupTutorialBoosters/Frozen/";
    add(radarFolder + "radarTut1@2x", 440, 340, [](cairo_t* cr, int w, int h) {
        TutorialCard(cr, w, h, [&] {
            BoosterBall(cr, w * 0.45, h * 0.45, h * 0.25, kGreen, true);
            PointingHand(cr, w * 0.62, h * 0.78, h * 0.45);
        });
    });
    add(radarFolder + "radarTut2@2x", 440, 340, [](cairo_t* cr, int w, int h) {
        TutorialCard(cr, w, h, [&] {
            MiniPicture(cr, w * 0.1, h * 0.12, w * 0.8, h * 0.62);
            PointingHand(cr, w * 0.5, h * 0.8, h * 0.4);
        });
    });
    add(radarFolder + "radarTut3@2x", 440, 340, [](cairo_t* cr, int w, int h) {
        TutorialCard(cr, w, h, [&] {
            MiniPicture(cr, w * 0.1, h * 0.12, w * 0.8, h * 0.62);
            cairo_new_path(cr);
            // The translucent circle leaves the picture visible beneath it. Its radius is 88.4
            // pixels and the two dots lie about 32 and 39 from its centre, so both are inside.
            cairo_arc(cr, w * 0.45, h * 0.45, h * 0.26, 0, 2 * kPi);
            Set(cr, kGreen, 0.3);
            cairo_fill_preserve(cr);
            Set(cr, kGreen.Darker(0.2));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            Disc(cr, w * 0.4, h * 0.38, h * 0.045, kGreen.Lighter(0.4));
            Disc(cr, w * 0.52, h * 0.52, h * 0.045, kGreen.Lighter(0.4));
        });
    });
    add(freezeFolder + "freezeTut1@2x", 440, 340, [](cairo_t* cr, int w, int h) {
        TutorialCard(cr, w, h, [&] {
            BoosterBall(cr, w * 0.45, h * 0.45, h * 0.25, kIce.Darker(0.1), false);
            PointingHand(cr, w * 0.62, h * 0.78, h * 0.45);
        });
    });
    add(freezeFolder + "freezeTut2@2x", 440, 340, [](cairo_t* cr, int w, int h) {
        TutorialCard(cr, w, h, [&] {
            // The cards start at 0.12, 0.38 and 0.64 of the height and are 0.2 tall, which leaves
            // a gap of 0.06 between them.
            for (int i = 0; i < 3; ++i)
                PlayerCard(cr, w * 0.15, h * (0.12 + 0.26 * i), w * 0.7, h * 0.2, false);
            PointingHand(cr, w * 0.7, h * 0.62, h * 0.36);
        });
    });
    add(freezeFolder + "freezeTut3@2x", 440, 340, [](cairo_t* cr, int w, int h) {
        TutorialCard(cr, w, h, [&] {
            PlayerCard(cr, w * 0.15, h * 0.3, w * 0.7, h * 0.34, true);
            // Painted after the card, so the ball overlaps its top edge and is not tinted by the
            // ice.
            BoosterBall(cr, w * 0.78, h * 0.3, h * 0.11, kIce.Darker(0.1), false);
        });
    });
    return e;
}

}  // namespace twinsight::studio
