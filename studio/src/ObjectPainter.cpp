/*
 * Draws one object of a scene as vector shapes. Paint moves the cairo context into the object's
 * own frame, where the origin is its position, one unit is its size and y grows downwards, and
 * then picks a painter by kind or hands the object to PropPainter. The painters use constant
 * coordinates in that frame, mostly within half a unit of the origin in height, and layer their
 * shapes from back to front. They take their colours from the object's main and accent, and some
 * switch a detail by its variant. They rely on Paint for the empty path, the round caps and joins,
 * and the restore that undoes their state changes.
 */
#include "ObjectPainter.h"

#include <cmath>

#include "CairoDeleter.h"
#include "ObjectPen.h"
#include "PropPainter.h"

namespace twinsight::studio {

namespace {

using Pen = ObjectPen;
constexpr double kPi = Pen::kPi;
constexpr double kLine = Pen::kLine;
// The pen's brushes under the short names the painters below use.
void Set(cairo_t* cr, const Colour& c, double alpha = 1.0) {
    Pen::Set(cr, c, alpha);
}
// y0 and y1 give the top and bottom of the gradient, so parts that should look like one body are
// shaded over the same range. The painters start their next shape without clearing the path, so
// they count on this call and Flat to leave it empty.
void Shade(cairo_t* cr, const Colour& c, double y0, double y1, bool outline = true) {
    Pen::Shade(cr, c, y0, y1, outline);
}
void Flat(cairo_t* cr, const Colour& c, double alpha = 1.0) {
    Pen::Flat(cr, c, alpha);
}
void Outline(cairo_t* cr, const Colour& c, double width = kLine) {
    Pen::Outline(cr, c, width);
}
void Highlight(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.4) {
    Pen::Highlight(cr, cx, cy, rx, ry, alpha);
}
// Plain function pointers do here because every call passes all arguments. Default arguments do
// not pass through a pointer, so the brushes above that have them need real wrappers.
constexpr auto Ellipse = Pen::Ellipse;
constexpr auto RoundRect = Pen::RoundRect;
constexpr auto Shadow = Pen::Shadow;
constexpr auto StarPath = Pen::StarPath;

const Colour kWhite{1, 1, 1};
const Colour kDark{0.16, 0.14, 0.2};
const Colour kLeaf = Colour::Hex("#4CAF50");
const Colour kWood = Colour::Hex("#8D5A3B");

// The trunk reaches up to 0 and is painted first, so the crown covers its upper end.
void Tree(cairo_t* cr, const SceneObject& o) {
    Shadow(cr, 0, 0.44, 0.3, 0.05);
    RoundRect(cr, -0.06, 0.0, 0.06, 0.46, 0.03);
    Shade(cr, o.accent, 0, 0.46);
    Ellipse(cr, 0, -0.2, 0.3, 0.28);
    Ellipse(cr, -0.2, -0.02, 0.18, 0.17);
    Ellipse(cr, 0.2, -0.02, 0.18, 0.17);
    Ellipse(cr, 0, 0.04, 0.2, 0.14);
    // The four ellipses form a single path, and the winding rule fills their overlaps too; with
    // the even-odd rule the places covered twice would become holes.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    Shade(cr, o.main, -0.48, 0.18);
    Highlight(cr, -0.1, -0.32, 0.1, 0.06, 0.3);
    // Odd variants carry five red fruits, so a change of the variant by one adds or removes them.
    // Their colour is fixed and does not follow the accent.
    if (o.variant % 2 == 1) {
        const double dots[][2] = {
            {-0.15, -0.15}, {0.1, -0.28}, {0.18, 0.0}, {-0.05, 0.02}, {0.05, -0.1}};
        for (auto& d : dots) {
            Ellipse(cr, d[0], d[1], 0.045, 0.045);
            Shade(cr, Colour::Hex("#E53935"), d[1] - 0.05, d[1] + 0.05);
        }
    }
}

void Pine(cairo_t* cr, const SceneObject& o) {
    Shadow(cr, 0, 0.45, 0.22, 0.04);
    RoundRect(cr, -0.045, 0.2, 0.045, 0.47, 0.02);
    Shade(cr, o.accent, 0.2, 0.47);
    // Each row is the y of the base, half the width and the y of the tip. The first tier runs from
    // (-0.28, 0.3) to (0, -0.02) to (0.28, 0.3). They go from bottom to top, and each upper base
    // hangs below the tip under it, 0.05 against -0.02, so no gap opens between them.
    const double tiers[][3] = {{0.3, 0.28, -0.02}, {0.05, 0.23, -0.25}, {-0.18, 0.17, -0.48}};
    for (auto& t : tiers) {
        cairo_move_to(cr, -t[1], t[0]);
        cairo_line_to(cr, 0, t[2]);
        cairo_line_to(cr, t[1], t[0]);
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        Shade(cr, o.main, t[2], t[0]);
    }
    Highlight(cr, -0.05, -0.3, 0.03, 0.08, 0.25);
}

// Wider than most objects: the outline spans 1.5 units across but only about 0.84 in height. The
// box at the bottom closes the gaps under the four ellipses.
void Bush(cairo_t* cr, const SceneObject& o) {
    Shadow(cr, 0, 0.43, 0.7, 0.06);
    Ellipse(cr, -0.45, 0.12, 0.3, 0.28);
    Ellipse(cr, 0.45, 0.12, 0.3, 0.28);
    Ellipse(cr, -0.15, -0.05, 0.35, 0.36);
    Ellipse(cr, 0.2, -0.08, 0.33, 0.34);
    RoundRect(cr, -0.7, 0.05, 0.7, 0.42, 0.1);
    Shade(cr, o.main, -0.45, 0.42);
    Highlight(cr, -0.2, -0.25, 0.14, 0.06, 0.25);
    // Variants divisible by three are plain and the other two in three have accent dots, so
    // stepping the variant by one does not always change the picture: 1 and 2 look alike.
    if (o.variant % 3 != 0) {
        const double dots[][2] = {{-0.45, 0.05}, {-0.1, -0.15}, {0.25, -0.2},
                                  {0.45, 0.12},  {0.05, 0.15},  {-0.3, 0.25}};
        for (auto& d : dots) {
            Ellipse(cr, d[0], d[1], 0.05, 0.05);
            Shade(cr, o.accent, d[1] - 0.05, d[1] + 0.05);
        }
    }
}

void Flower(cairo_t* cr, const SceneObject& o) {
    cairo_move_to(cr, 0, 0.47);
    cairo_curve_to(cr, 0.04, 0.25, -0.04, 0.05, 0, -0.2);
    Set(cr, kLeaf.Darker(0.2));
    cairo_set_line_width(cr, 0.05);
    cairo_stroke(cr);
    Ellipse(cr, 0.1, 0.22, 0.1, 0.045);
    Shade(cr, kLeaf, 0.17, 0.27);
    // Six petals sit 60 degrees apart on a circle of radius 0.14, so neighbouring centres are also
    // 0.14 apart and petals of radius 0.1 overlap. They leave a small opening of radius 0.04 in
    // the middle, which the centre of radius 0.08 covers. The shared gradient range shades the
    // blossom as a whole.
    for (int i = 0; i < 6; ++i) {
        double a = i * kPi / 3;
        Ellipse(cr, 0.14 * std::cos(a), -0.25 + 0.14 * std::sin(a), 0.1, 0.1);
        Shade(cr, o.main, -0.4, -0.1);
    }
    Ellipse(cr, 0, -0.25, 0.08, 0.08);
    Shade(cr, o.accent, -0.33, -0.17);
}

void Mushroom(cairo_t* cr, const SceneObject& o) {
    Shadow(cr, 0, 0.45, 0.3, 0.04);
    RoundRect(cr, -0.12, -0.1, 0.12, 0.46, 0.06);
    Shade(cr, Colour::Hex("#FFF3E0"), -0.1, 0.46);
    cairo_move_to(cr, -0.43, 0.02);
    // The control points at -0.6 lie above the cap; the curve itself peaks at about 0.25 * 0.02 -
    // 0.75 * 0.6 = -0.445, which is why the gradient starts at -0.45.
    cairo_curve_to(cr, -0.43, -0.6, 0.43, -0.6, 0.43, 0.02);
    cairo_curve_to(cr, 0.2, 0.08, -0.2, 0.08, -0.43, 0.02);
    cairo_close_path(cr);
    Shade(cr, o.main, -0.45, 0.05);
    // Odd variants are plain caps (the "detail" difference toggles the spots).
    if (o.variant % 2 == 0) {
        const double dots[][3] = {
            {-0.2, -0.18, 0.06}, {0.1, -0.3, 0.07}, {0.25, -0.08, 0.05}, {-0.02, -0.05, 0.04}};
        for (auto& d : dots) {
            Ellipse(cr, d[0], d[1], d[2], d[2] * 0.8);
            Flat(cr, kWhite, 0.9);
        }
    }
}

void House(cairo_t* cr, const SceneObject& o) {
    Shadow(cr, 0, 0.46, 0.45, 0.04);
    // Painted before the roof, which hides the lower end of the chimney; drawn later it would
    // stand in front of the slope.
    if (o.variant % 2 == 0) {  // a chimney; the "detail" difference takes it away
        RoundRect(cr, 0.2, -0.42, 0.3, -0.15, 0.01);
        Shade(cr, Colour::Hex("#A1887F"), -0.42, -0.15);
    }
    RoundRect(cr, -0.4, -0.12, 0.4, 0.47, 0.02);
    Shade(cr, o.main, -0.12, 0.47);
    cairo_move_to(cr, -0.48, -0.06);
    cairo_line_to(cr, 0, -0.47);
    cairo_line_to(cr, 0.48, -0.06);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Shade(cr, o.accent, -0.47, -0.06);
    RoundRect(cr, -0.3, 0.12, -0.08, 0.47, 0.05);
    Shade(cr, kWood, 0.12, 0.47);
    Ellipse(cr, -0.12, 0.3, 0.015, 0.015);
    Flat(cr, Colour::Hex("#FFD54F"));
    RoundRect(cr, 0.04, 0.04, 0.3, 0.26, 0.02);
    Shade(cr, Colour::Hex("#B3E5FC"), 0.04, 0.26);
    // The two bars cross at (0.17, 0.15), the middle of the window above, so they have to move
    // with it.
    cairo_move_to(cr, 0.17, 0.04);
    cairo_line_to(cr, 0.17, 0.26);
    cairo_move_to(cr, 0.04, 0.15);
    cairo_line_to(cr, 0.3, 0.15);
    Outline(cr, kWhite, 0.02);
}

// The object's colours and variant have no effect here; only the placement done in Paint changes
// how a cloud looks.
void Cloud(cairo_t* cr, const SceneObject& o) {
    (void)o;
    Ellipse(cr, -0.5, 0.1, 0.32, 0.28);
    Ellipse(cr, 0.0, -0.08, 0.42, 0.4);
    Ellipse(cr, 0.5, 0.08, 0.34, 0.3);
    RoundRect(cr, -0.85, 0.02, 0.85, 0.4, 0.18);
    // A gradient of its own, white to pale blue, filled without an outline, keeps the cloud soft.
    // The local holder owns the pattern; cairo takes its own reference in cairo_set_source.
    CairoPattern p(cairo_pattern_create_linear(0, -0.48, 0, 0.4));
    cairo_pattern_add_color_stop_rgb(p.get(), 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p.get(), 1, 0.85, 0.9, 0.97);
    cairo_set_source(cr, p.get());
    cairo_fill(cr);
}

void Rock(cairo_t* cr, const SceneObject& o) {
    Shadow(cr, 0, 0.42, 0.68, 0.06);
    const double pts[][2] = {{-0.7, 0.4},  {-0.58, -0.05}, {-0.2, -0.4},
                             {0.3, -0.32}, {0.68, 0.05},   {0.66, 0.4}};
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    // The loop visits the starting point again, which only adds a segment of zero length before
    // the real outline.
    for (auto& p : pts) cairo_line_to(cr, p[0], p[1]);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Shade(cr, o.main, -0.4, 0.4);
    // A faint crease from the upper left corner of the outline to its right side splits the stone
    // into two faces.
    cairo_move_to(cr, -0.2, -0.4);
    cairo_line_to(cr, -0.05, 0.0);
    cairo_line_to(cr, 0.66, 0.1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.15);
    cairo_set_line_width(cr, 0.02);
    cairo_stroke(cr);
    Highlight(cr, -0.25, -0.2, 0.15, 0.06, 0.3);
}

// The string and the knot come first, so the body, which ends at 0.1, covers the knot's tip at
// 0.08 and joins them without a gap.
void Balloon(cairo_t* cr, const SceneObject& o) {
    cairo_move_to(cr, 0, 0.12);
    cairo_curve_to(cr, 0.08, 0.25, -0.08, 0.35, 0.04, 0.48);
    Set(cr, kDark, 0.6);
    cairo_set_line_width(cr, 0.015);
    cairo_stroke(cr);
    cairo_move_to(cr, -0.04, 0.13);
    cairo_line_to(cr, 0.04, 0.13);
    cairo_line_to(cr, 0, 0.08);
    cairo_close_path(cr);
    Flat(cr, o.main.Darker(0.3));
    Ellipse(cr, 0, -0.2, 0.27, 0.3);
    Shade(cr, o.main, -0.5, 0.1);
    Highlight(cr, -0.1, -0.32, 0.06, 0.1, 0.5);
}

// Drawn facing right, with the tail first and the wing over the body; a mirrored object faces left
// through the negative scale in Paint.
void Bird(cairo_t* cr, const SceneObject& o) {
    cairo_move_to(cr, -0.35, 0.0);
    cairo_line_to(cr, -0.68, -0.18);
    cairo_line_to(cr, -0.62, 0.12);
    cairo_close_path(cr);
    Shade(cr, o.main.Darker(0.2), -0.18, 0.12);
    Ellipse(cr, -0.02, 0.06, 0.38, 0.26);
    Shade(cr, o.main, -0.2, 0.32);
    Ellipse(cr, 0.33, -0.14, 0.2, 0.2);
    Shade(cr, o.main, -0.34, 0.06);
    cairo_move_to(cr, 0.5, -0.2);
    cairo_line_to(cr, 0.68, -0.1);
    cairo_line_to(cr, 0.5, -0.04);
    cairo_close_path(cr);
    Shade(cr, o.accent, -0.2, -0.04);
    Ellipse(cr, 0.38, -0.18, 0.045, 0.045);
    Flat(cr, kDark);
    Ellipse(cr, -0.1, 0.02, 0.2, 0.11);
    Shade(cr, o.main.Darker(0.15), -0.09, 0.13);
    Ellipse(cr, 0.05, 0.2, 0.16, 0.07);
    Flat(cr, kWhite, 0.35);
}

void Butterfly(cairo_t* cr, const SceneObject& o) {
    // The sign multiplies only x, so both sides use the same numbers and stay symmetric. The lower
    // wings stop 0.02 short of the middle, and the body, 0.05 to each side, is painted afterwards
    // and closes that gap.
    for (int s = -1; s <= 1; s += 2) {
        Ellipse(cr, s * 0.3, -0.14, 0.3, 0.28);
        Shade(cr, o.main, -0.42, 0.14);
        Ellipse(cr, s * 0.22, 0.22, 0.2, 0.2);
        Shade(cr, o.main.Darker(0.1), 0.02, 0.42);
        Ellipse(cr, s * 0.33, -0.16, 0.1, 0.1);
        Flat(cr, o.accent);
        Ellipse(cr, s * 0.22, 0.22, 0.06, 0.06);
        Flat(cr, kWhite, 0.85);
    }
    Ellipse(cr, 0, 0.05, 0.05, 0.3);
    Flat(cr, kDark);
    cairo_move_to(cr, -0.02, -0.22);
    cairo_curve_to(cr, -0.05, -0.35, -0.12, -0.42, -0.18, -0.45);
    cairo_move_to(cr, 0.02, -0.22);
    cairo_curve_to(cr, 0.05, -0.35, 0.12, -0.42, 0.18, -0.45);
    Set(cr, kDark);
    cairo_set_line_width(cr, 0.02);
    cairo_stroke(cr);
}

void Fish(cairo_t* cr, const SceneObject& o) {
    cairo_move_to(cr, -0.42, 0);
    cairo_line_to(cr, -0.82, -0.32);
    cairo_line_to(cr, -0.76, 0);
    cairo_line_to(cr, -0.82, 0.32);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Shade(cr, o.accent, -0.32, 0.32);
    Ellipse(cr, 0.08, 0, 0.55, 0.36);
    Shade(cr, o.main, -0.36, 0.36);
    // Two curved stripes at x = -0.15 and 0.1. Their ends stay just within the body: at -0.15 the
    // ellipse is about 0.327 high on each side and the stripe goes to 0.32. A change of the body's
    // size needs new ends here.
    for (int i = 0; i < 2; ++i) {
        double x = -0.15 + i * 0.25;
        cairo_move_to(cr, x, -0.32 + i * 0.02);
        cairo_curve_to(cr, x + 0.08, -0.1, x + 0.08, 0.1, x, 0.32 - i * 0.02);
        Set(cr, o.accent, 0.8);
        cairo_set_line_width(cr, 0.06);
        cairo_stroke(cr);
    }
    Ellipse(cr, 0.4, -0.08, 0.07, 0.07);
    Flat(cr, kWhite);
    Ellipse(cr, 0.42, -0.08, 0.035, 0.035);
    Flat(cr, kDark);
    Highlight(cr, 0.15, -0.2, 0.15, 0.05, 0.35);
}

void Shell(cairo_t* cr, const SceneObject& o) {
    Shadow(cr, 0, 0.42, 0.45, 0.05);
    cairo_move_to(cr, -0.12, 0.4);
    // The arc goes over the top from about 200 to 340 degrees, and cairo joins it to the point set
    // before, which gives the straight flank on the left.
    cairo_arc(cr, 0, 0.3, 0.52, kPi + 0.35, 2 * kPi - 0.35);
    cairo_line_to(cr, 0.12, 0.4);
    cairo_close_path(cr);
    Shade(cr, o.main, -0.22, 0.4);
    // Five ribs divide the span of the arc, pi - 0.7, into six equal parts. For i = 3 the angle is
    // straight up and the rib ends at (0, -0.16). At 0.46 they stop short of the rim at 0.52.
    for (int i = 1; i < 6; ++i) {
        double a = kPi + 0.35 + i * (kPi - 0.7) / 6;
        cairo_move_to(cr, 0, 0.38);
        cairo_line_to(cr, 0.46 * std::cos(a), 0.3 + 0.46 * std::sin(a));
    }
    Set(cr, o.main.Darker(0.35), 0.7);
    cairo_set_line_width(cr, 0.025);
    cairo_stroke(cr);
    RoundRect(cr, -0.14, 0.34, 0.14, 0.46, 0.04);
    Shade(cr, o.main.Darker(0.1), 0.34, 0.46);
}

void Starfish(cairo_t* cr, const SceneObject& o) {
    StarPath(cr, 0, 0.03, 0.46, 0.2, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Shade(cr, o.main, -0.45, 0.45);
    for (int i = 0; i < 5; ++i) {
        // Starts straight up and steps by 72 degrees around the same centre as the star, which
        // puts one dot on each arm.
        double a = -kPi / 2 + i * 2 * kPi / 5;
        Ellipse(cr, 0.22 * std::cos(a), 0.03 + 0.22 * std::sin(a), 0.03, 0.03);
        Flat(cr, o.accent);
    }
}

void Umbrella(cairo_t* cr, const SceneObject& o) {
    cairo_move_to(cr, 0, -0.2);
    cairo_line_to(cr, 0.02, 0.4);
    cairo_curve_to(cr, 0.03, 0.5, -0.1, 0.5, -0.1, 0.42);
    Set(cr, Colour::Hex("#6D4C41"));
    cairo_set_line_width(cr, 0.035);
    cairo_stroke(cr);
    const int segs = 6;
    // The canopy is a fan of six triangles over the upper half of an ellipse, with main and white
    // in turn, three of each. The first goes from (-0.52, -0.15) to about (-0.45, -0.315). It
    // comes after the pole and so hides the pole's top.
    for (int i = 0; i < segs; ++i) {
        double a0 = kPi + i * kPi / segs, a1 = kPi + (i + 1) * kPi / segs;
        cairo_move_to(cr, 0, -0.15);
        cairo_line_to(cr, 0.52 * std::cos(a0), -0.15 + 0.33 * std::sin(a0));
        cairo_line_to(cr, 0.52 * std::cos(a1), -0.15 + 0.33 * std::sin(a1));
        cairo_close_path(cr);
        Shade(cr, i % 2 == 0 ? o.main : kWhite, -0.48, -0.1);
    }
    Ellipse(cr, 0, -0.49, 0.03, 0.02);
    Flat(cr, o.accent);
}

void Ball(cairo_t* cr, const SceneObject& o) {
    Shadow(cr, 0, 0.44, 0.3, 0.05);
    Ellipse(cr, 0, -0.04, 0.42, 0.42);
    Shade(cr, kWhite, -0.46, 0.38);
    // The clip keeps the stripes inside the ball. It can only be lifted by the restore, which also
    // has to happen before the outline, or the outer half of that line would be cut away.
    cairo_save(cr);
    Ellipse(cr, 0, -0.04, 0.42, 0.42);
    cairo_clip(cr);
    // Each stripe bulges between the two poles. Since the curves start and end at x = 0, they
    // reach only three quarters of their control points: for i = 0 the sides pass x = -0.375 and
    // -0.225. Stepping by 0.42 moves the stripe to the right.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 0, -0.46);
        cairo_curve_to(cr, -0.5 + i * 0.42, -0.2, -0.5 + i * 0.42, 0.15, 0, 0.38);
        cairo_curve_to(cr, -0.3 + i * 0.42, 0.15, -0.3 + i * 0.42, -0.2, 0, -0.46);
        // Drawn without an outline of its own; the rim is added once after the clip is gone.
        Shade(cr, i == 1 ? o.accent : o.main, -0.46, 0.38, false);
    }
    cairo_restore(cr);
    Ellipse(cr, 0, -0.04, 0.42, 0.42);
    Outline(cr, o.main);
    Highlight(cr, -0.14, -0.22, 0.1, 0.06, 0.55);
}

// The mast stands on the hull's top line at 0.1 and both sails end at 0.04, so a small gap shows
// between sails and hull. The taller sail is plain white and the smaller one takes the accent.
void Boat(cairo_t* cr, const SceneObject& o) {
    cairo_move_to(cr, 0, 0.1);
    cairo_line_to(cr, 0, -0.48);
    Set(cr, kWood);
    cairo_set_line_width(cr, 0.035);
    cairo_stroke(cr);
    cairo_move_to(cr, 0.04, -0.44);
    cairo_line_to(cr, 0.04, 0.04);
    cairo_line_to(cr, 0.55, 0.04);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Shade(cr, kWhite, -0.44, 0.04);
    cairo_move_to(cr, -0.04, -0.3);
    cairo_line_to(cr, -0.04, 0.04);
    cairo_line_to(cr, -0.38, 0.04);
    cairo_close_path(cr);
    Shade(cr, o.accent, -0.3, 0.04);
    cairo_move_to(cr, -0.66, 0.1);
    cairo_line_to(cr, 0.66, 0.1);
    cairo_line_to(cr, 0.46, 0.44);
    cairo_line_to(cr, -0.5, 0.44);
    cairo_close_path(cr);
    Shade(cr, o.main, 0.1, 0.44);
    Ellipse(cr, -0.2, 0.24, 0.05, 0.05);
    Ellipse(cr, 0.1, 0.24, 0.05, 0.05);
    Flat(cr, kWhite, 0.9);
}

void Planet(cairo_t* cr, const SceneObject& o) {
    // Even variants have a ring. It is drawn in two halves around the globe: the upper one now, to
    // be covered by the globe, and the lower one at the end, in front of it.
    bool ring = o.variant % 2 == 0;
    if (ring) {
        cairo_save(cr);
        // Limits drawing to y below 0, the far half of the ring. The rectangle is 2 wide, which
        // leaves room for the ring's 0.8 plus half its line on each side.
        cairo_rectangle(cr, -1, -1, 2, 1.0);
        cairo_clip(cr);
        Ellipse(cr, 0, 0, 0.8, 0.17);
        Set(cr, o.accent);
        cairo_set_line_width(cr, 0.07);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    Ellipse(cr, 0, 0, 0.4, 0.4);
    // The inner circle is shifted to the upper left, so the light appears to come from there. The
    // outer radius of 0.42 goes slightly past the globe's 0.4.
    CairoPattern p(cairo_pattern_create_radial(-0.14, -0.14, 0.02, 0, 0, 0.42));
    Colour l = o.main.Lighter(0.35), d = o.main.Darker(0.4);
    cairo_pattern_add_color_stop_rgb(p.get(), 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(p.get(), 1, d.r, d.g, d.b);
    cairo_set_source(cr, p.get());
    cairo_fill(cr);
    cairo_save(cr);
    Ellipse(cr, 0, 0, 0.4, 0.4);
    cairo_clip(cr);
    // The bands are 0.5 wide to each side, more than the globe's 0.4, so the clip gives them ends
    // that follow its curve.
    for (int i = -1; i <= 1; ++i) {
        Ellipse(cr, 0, i * 0.16, 0.5, 0.045);
        Set(cr, o.main.Darker(0.25), 0.35);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    if (ring) {
        cairo_save(cr);
        // The matching lower half, with the same ellipse and line width as above; if the two
        // differ, the ring breaks at y = 0.
        cairo_rectangle(cr, -1, 0, 2, 1.0);
        cairo_clip(cr);
        Ellipse(cr, 0, 0, 0.8, 0.17);
        Set(cr, o.accent);
        cairo_set_line_width(cr, 0.07);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void Star(cairo_t* cr, const SceneObject& o) {
    Ellipse(cr, 0, 0.02, 0.48, 0.48);
    // Both stops have the same colour and only the alpha drops, from 0.45 to 0. It reaches 0 at
    // 0.48, the radius of the filled circle, so the glow ends without a visible rim.
    CairoPattern g(cairo_pattern_create_radial(0, 0.02, 0.1, 0, 0.02, 0.48));
    cairo_pattern_add_color_stop_rgba(g.get(), 0, o.main.r, o.main.g, o.main.b, 0.45);
    cairo_pattern_add_color_stop_rgba(g.get(), 1, o.main.r, o.main.g, o.main.b, 0);
    cairo_set_source(cr, g.get());
    cairo_fill(cr);
    StarPath(cr, 0, 0.04, 0.4, 0.18, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Shade(cr, o.main, -0.4, 0.4);
    Highlight(cr, -0.06, -0.08, 0.06, 0.04, 0.5);
}

// The hull is painted after the flame and the fins. At its foot it is 0.12 to each side, wider
// than the flame's 0.08, and it covers the inner corners of the fins.
void Rocket(cairo_t* cr, const SceneObject& o) {
    cairo_move_to(cr, -0.08, 0.3);
    cairo_curve_to(cr, -0.08, 0.42, 0, 0.5, 0, 0.5);
    cairo_curve_to(cr, 0, 0.5, 0.08, 0.42, 0.08, 0.3);
    cairo_close_path(cr);
    Flat(cr, Colour::Hex("#FFA726"));
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, s * 0.12, 0.05);
        cairo_line_to(cr, s * 0.26, 0.32);
        cairo_line_to(cr, s * 0.1, 0.28);
        cairo_close_path(cr);
        Shade(cr, o.accent, 0.05, 0.32);
    }
    cairo_move_to(cr, 0, -0.48);
    cairo_curve_to(cr, 0.2, -0.3, 0.17, 0.1, 0.12, 0.3);
    cairo_line_to(cr, -0.12, 0.3);
    cairo_curve_to(cr, -0.17, 0.1, -0.2, -0.3, 0, -0.48);
    cairo_close_path(cr);
    Shade(cr, o.main, -0.48, 0.3);
    Ellipse(cr, 0, -0.1, 0.07, 0.07);
    Shade(cr, Colour::Hex("#81D4FA"), -0.17, -0.03);
}

void Cup(cairo_t* cr, const SceneObject& o) {
    Ellipse(cr, -0.05, 0.4, 0.55, 0.08);
    Shade(cr, kWhite.Darker(0.05), 0.32, 0.48);
    // Starts the handle as a subpath of its own; cairo_arc would otherwise draw a line from any
    // current point to its start. The body painted next begins at the arc's centre line, x = 0.32,
    // and meets both ends of the handle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.32, 0.02, 0.15, -kPi / 2, kPi / 2);
    Set(cr, o.main.Darker(0.3));
    cairo_set_line_width(cr, 0.07);
    cairo_stroke(cr);
    cairo_move_to(cr, -0.42, -0.25);
    cairo_line_to(cr, 0.32, -0.25);
    cairo_curve_to(cr, 0.32, 0.2, 0.2, 0.36, -0.05, 0.36);
    cairo_curve_to(cr, -0.3, 0.36, -0.42, 0.2, -0.42, -0.25);
    cairo_close_path(cr);
    Shade(cr, o.main, -0.25, 0.36);
    // The drink spans -0.42 to 0.32, exactly the rim of the cup above; a change of the rim has to
    // be repeated here.
    Ellipse(cr, -0.05, -0.25, 0.37, 0.06);
    Shade(cr, Colour::Hex("#6D4C41"), -0.31, -0.19);
    Ellipse(cr, -0.05, 0.05, 0.1, 0.07);
    Flat(cr, o.accent);
}

void Apple(cairo_t* cr, const SceneObject& o) {
    Shadow(cr, 0, 0.44, 0.3, 0.04);
    // The outline starts and ends in the dip at (0, -0.2), with the left half mirroring the right.
    // The stalk below begins at the same point.
    cairo_move_to(cr, 0.0, -0.2);
    cairo_curve_to(cr, 0.4, -0.4, 0.55, 0.1, 0.2, 0.4);
    cairo_curve_to(cr, 0.1, 0.45, -0.1, 0.45, -0.2, 0.4);
    cairo_curve_to(cr, -0.55, 0.1, -0.4, -0.4, 0.0, -0.2);
    cairo_close_path(cr);
    Shade(cr, o.main, -0.35, 0.42);
    cairo_move_to(cr, 0, -0.2);
    cairo_curve_to(cr, 0, -0.3, 0.02, -0.38, 0.06, -0.44);
    Set(cr, kWood);
    cairo_set_line_width(cr, 0.04);
    cairo_stroke(cr);
    Ellipse(cr, 0.17, -0.36, 0.12, 0.05);
    Shade(cr, o.accent, -0.41, -0.31);
    Highlight(cr, -0.18, -0.08, 0.06, 0.1, 0.45);
}

void Jar(cairo_t* cr, const SceneObject& o) {
    Shadow(cr, 0, 0.45, 0.3, 0.04);
    RoundRect(cr, -0.33, -0.25, 0.33, 0.46, 0.1);
    Shade(cr, o.main, -0.25, 0.46);
    // The lid ends at -0.24, a hundredth below the top of the glass, so the two overlap instead of
    // leaving a seam.
    RoundRect(cr, -0.28, -0.44, 0.28, -0.24, 0.05);
    Shade(cr, o.accent, -0.44, -0.24);
    RoundRect(cr, -0.22, 0.0, 0.22, 0.24, 0.04);
    Shade(cr, Colour::Hex("#FFF8E1"), 0.0, 0.24);
    Highlight(cr, -0.2, -0.05, 0.04, 0.15, 0.35);
}

void Teapot(cairo_t* cr, const SceneObject& o) {
    Shadow(cr, 0, 0.45, 0.45, 0.04);
    // The spout and the handle come before the body so that its ellipse covers their roots, which
    // lie inside its half width of 0.42.
    cairo_move_to(cr, 0.32, 0.1);
    cairo_curve_to(cr, 0.5, 0.05, 0.55, -0.15, 0.72, -0.22);
    cairo_line_to(cr, 0.72, -0.15);
    cairo_curve_to(cr, 0.6, -0.05, 0.55, 0.2, 0.34, 0.25);
    cairo_close_path(cr);
    Shade(cr, o.main, -0.22, 0.25);
    cairo_new_sub_path(cr);
    // From 90 to 270 degrees the arc passes through the left side, so the handle lies opposite the
    // spout.
    cairo_arc(cr, -0.42, 0.08, 0.17, kPi / 2, 3 * kPi / 2);
    Set(cr, o.main.Darker(0.3));
    cairo_set_line_width(cr, 0.07);
    cairo_stroke(cr);
    Ellipse(cr, 0, 0.1, 0.42, 0.34);
    Shade(cr, o.main, -0.24, 0.44);
    Ellipse(cr, 0, -0.23, 0.22, 0.06);
    Shade(cr, o.accent, -0.29, -0.17);
    Ellipse(cr, 0, -0.32, 0.06, 0.06);
    Shade(cr, o.accent, -0.38, -0.26);
    Ellipse(cr, 0, 0.12, 0.42, 0.05);
    Flat(cr, o.accent, 0.8);
    Highlight(cr, -0.18, -0.05, 0.08, 0.12, 0.35);
}

void Lamp(cairo_t* cr, const SceneObject& o) {
    Shadow(cr, 0, 0.46, 0.18, 0.03);
    RoundRect(cr, -0.03, -0.3, 0.03, 0.44, 0.015);
    Shade(cr, o.main, -0.3, 0.44);
    RoundRect(cr, -0.1, 0.38, 0.1, 0.47, 0.03);
    Shade(cr, o.main, 0.38, 0.47);
    cairo_move_to(cr, 0.0, -0.3);
    cairo_curve_to(cr, 0.0, -0.42, 0.1, -0.46, 0.14, -0.4);
    Set(cr, o.main.Darker(0.3));
    cairo_set_line_width(cr, 0.03);
    cairo_stroke(cr);
    Ellipse(cr, 0.12, -0.3, 0.1, 0.1);
    // The bulb fades from a pale yellow in the middle to the accent at 0.1, the same radius as the
    // ellipse it fills.
    CairoPattern g(cairo_pattern_create_radial(0.12, -0.3, 0.01, 0.12, -0.3, 0.1));
    cairo_pattern_add_color_stop_rgb(g.get(), 0, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgb(g.get(), 1, o.accent.r, o.accent.g, o.accent.b);
    cairo_set_source(cr, g.get());
    cairo_fill(cr);
    // The hood is centred over the bulb at x = 0.12 and drawn after it, so it covers the bulb's
    // top and the end of the arm.
    cairo_move_to(cr, 0.02, -0.36);
    cairo_line_to(cr, 0.22, -0.36);
    cairo_line_to(cr, 0.16, -0.42);
    cairo_line_to(cr, 0.08, -0.42);
    cairo_close_path(cr);
    Shade(cr, o.main, -0.42, -0.36);
}

void Car(cairo_t* cr, const SceneObject& o) {
    Shadow(cr, 0, 0.45, 0.85, 0.05);
    cairo_move_to(cr, -0.48, -0.02);
    cairo_line_to(cr, -0.36, -0.38);
    cairo_line_to(cr, 0.22, -0.38);
    cairo_line_to(cr, 0.42, -0.02);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Shade(cr, o.main, -0.38, -0.02);
    cairo_move_to(cr, -0.38, -0.04);
    cairo_line_to(cr, -0.3, -0.32);
    cairo_line_to(cr, -0.08, -0.32);
    cairo_line_to(cr, -0.08, -0.04);
    cairo_close_path(cr);
    // The second window joins the first in one path, so a single call shades both. They end at
    // -0.04 and the body painted next starts at -0.06, which hides their lower edge.
    cairo_move_to(cr, 0.0, -0.04);
    cairo_line_to(cr, 0.0, -0.32);
    cairo_line_to(cr, 0.18, -0.32);
    cairo_line_to(cr, 0.32, -0.04);
    cairo_close_path(cr);
    Shade(cr, Colour::Hex("#B3E5FC"), -0.32, -0.04);
    RoundRect(cr, -0.9, -0.06, 0.9, 0.3, 0.12);
    Shade(cr, o.main, -0.06, 0.3);
    RoundRect(cr, 0.76, 0.0, 0.88, 0.08, 0.03);
    Flat(cr, Colour::Hex("#FFF59D"));
    // The wheels come last, over the body, and touch the ground at 0.28 + 0.17 = 0.45, the height
    // of the shadow.
    for (double x : {-0.5, 0.5}) {
        Ellipse(cr, x, 0.28, 0.17, 0.17);
        Shade(cr, kDark, 0.11, 0.45);
        Ellipse(cr, x, 0.28, 0.07, 0.07);
        Flat(cr, o.accent);
    }
}

void Moon(cairo_t* cr, const SceneObject& o) {
    Ellipse(cr, 0, 0, 0.46, 0.46);
    Ellipse(cr, 0.2, -0.12, 0.36, 0.36);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Shade(cr, o.main, -0.46, 0.46, false);
    // The fill rule is part of the context's state, so it goes back to winding before the craters
    // are filled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    Ellipse(cr, -0.3, 0.1, 0.05, 0.05);
    Ellipse(cr, -0.15, 0.3, 0.04, 0.04);
    Set(cr, o.main.Darker(0.2), 0.6);
    cairo_fill(cr);
}

}  // namespace

// Hidden objects return before the save, so saves and restores stay paired on every way out. The
// caller's transform still applies, since this one is added to it.
void ObjectPainter::Paint(cairo_t* cr, const SceneObject& o) {
    if (!o.visible) return;
    cairo_save(cr);
    // Cairo applies these calls to a point in reverse: first scale and mirror, then turn, then
    // move. At (300, 200) with size 100 and no turn, the local point (0.5, -0.5) lands on (350,
    // 150), or on (250, 150) when mirrored. Scaling before turning keeps the mirror along the
    // object's own axis. Line widths in the painters scale as well. The size must not be zero,
    // because cairo cannot invert such a matrix and puts the context into an error state.
    cairo_translate(cr, o.x, o.y);
    cairo_rotate(cr, o.angle);
    cairo_scale(cr, o.mirrored ? -o.size : o.size, o.size);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // cairo_save does not cover the path, so anything left by the caller would otherwise become
    // part of the first shape.
    cairo_new_path(cr);
    // Depends on the order of the Kind values: Skyscraper and everything after it belongs to
    // PropPainter. A new kind painted here must come before it in the enum and needs a case below.
    // This branch returns early and so needs its own restore.
    if (o.kind >= Kind::Skyscraper) {
        PropPainter::Paint(cr, o);
        cairo_restore(cr);
        return;
    }
    switch (o.kind) {
        case Kind::Tree:
            Tree(cr, o);
            break;
        case Kind::Pine:
            Pine(cr, o);
            break;
        case Kind::Bush:
            Bush(cr, o);
            break;
        case Kind::Flower:
            Flower(cr, o);
            break;
        case Kind::Mushroom:
            Mushroom(cr, o);
            break;
        case Kind::House:
            House(cr, o);
            break;
        case Kind::Cloud:
            Cloud(cr, o);
            break;
        case Kind::Rock:
            Rock(cr, o);
            break;
        case Kind::Balloon:
            Balloon(cr, o);
            break;
        case Kind::Bird:
            Bird(cr, o);
            break;
        case Kind::Butterfly:
            Butterfly(cr, o);
            break;
        case Kind::Fish:
            Fish(cr, o);
            break;
        case Kind::Shell:
            Shell(cr, o);
            break;
        case Kind::Starfish:
            Starfish(cr, o);
            break;
        case Kind::Umbrella:
            Umbrella(cr, o);
            break;
        case Kind::Ball:
            Ball(cr, o);
            break;
        case Kind::Boat:
            Boat(cr, o);
            break;
        case Kind::Planet:
            Planet(cr, o);
            break;
        case Kind::Star:
            Star(cr, o);
            break;
        case Kind::Rocket:
            Rocket(cr, o);
            break;
        case Kind::Cup:
            Cup(cr, o);
            break;
        case Kind::Apple:
            Apple(cr, o);
            break;
        case Kind::Jar:
            Jar(cr, o);
            break;
        case Kind::Teapot:
            Teapot(cr, o);
            break;
        case Kind::Lamp:
            Lamp(cr, o);
            break;
        case Kind::Car:
            Car(cr, o);
            break;
        case Kind::Moon:
            Moon(cr, o);
            break;
        // A kind without a case draws nothing and raises no error.
        default:
            break;
    }
    cairo_restore(cr);
}

}  // namespace twinsight::studio
