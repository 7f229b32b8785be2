/*
 * Paints the prop kinds, from Skyscraper to Pot, as small stacks of Cairo shapes.
 * PropPainter::Paint turns the object's kind into an index and calls the matching function from a
 * table, which draws through ObjectPen in unit box coordinates, where y runs from -0.5 at the top
 * to 0.5 at the bottom. The functions take main, accent and variant from the object and keep no
 * state between calls. Except for TrafficLight and Bubble, each asks On whether to show or alter
 * one detail, so two variants of an object can differ in one place. Shapes are painted back to
 * front, so reordering calls changes what is hidden.
 */
#include "PropPainter.h"

#include <cmath>

#include "ObjectPen.h"

namespace twinsight::studio {

namespace {

using P = ObjectPen;
constexpr double kPi = P::kPi;

// These colours stay the same whatever the object's own colours are; parts meant to follow the
// object use main and accent instead.
const Colour kWhite{1, 1, 1};
const Colour kDark{0.16, 0.14, 0.2};
const Colour kGrey = Colour::Hex("#8D99A6");
const Colour kWood = Colour::Hex("#8D5A3B");
const Colour kGold = Colour::Hex("#FFCA28");
const Colour kLeaf = Colour::Hex("#4CAF50");
const Colour kGlassBlue = Colour::Hex("#B3E5FC");
const Colour kLit = Colour::Hex("#FFE082");

// Even variants count as on: 0 and 2 look alike, 1 and 3 show the other state. A negative odd
// variant leaves remainder -1 and is therefore off too.
bool On(const SceneObject& o) {
    return o.variant % 2 == 0;
}

// A flat disc without shade or outline, for details so small that the standard outline would swamp
// them.
void Dot(cairo_t* cr, double x, double y, double r, const Colour& c, double alpha = 1.0) {
    P::Ellipse(cr, x, y, r, r);
    P::Flat(cr, c, alpha);
}

// Only lays the path, so the caller has to fill it before starting another shape; otherwise both
// would be painted together.
void Triangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_close_path(cr);
}

// --- night street ---

void Skyscraper(cairo_t* cr, const SceneObject& o) {
    // The body comes first, then the windows on it, then the roof block standing on its top edge
    // at -0.4.
    P::Panel(cr, o.main, -0.22, -0.4, 0.22, 0.49, 0.01);
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 3; ++col) {
            int k = row * 3 + col;
            // A fixed pattern instead of a random one, so repeated paintings agree. Window 0 gives
            // 3 and stays dark, window 1 gives 10 % 5 = 0 and is lit; two in every five are lit.
            bool lit = (k * 7 + 3) % 5 < 2;
            // The last row starts at -0.34 + 8 * 0.09 = 0.38 and ends at 0.435, still above the
            // body's foot at 0.49.
            double x = -0.16 + col * 0.12, y = -0.34 + row * 0.09;
            P::RoundRect(cr, x, y, x + 0.08, y + 0.055, 0.008);
            P::Flat(cr, lit ? kLit : o.main.Darker(0.45));
        }
    P::Panel(cr, o.main.Darker(0.15), -0.12, -0.47, 0.12, -0.4, 0.01);
    if (On(o)) {
        P::Line(cr, kGrey, 0, -0.47, 0, -0.5 + 0.03, 0.02);
        Dot(cr, 0, -0.47, 0.025, o.accent);
    }
}

// The body is 2.1 wide, over twice the box's height. Stripe, windows and door lie on it, and the
// variant adds the lit panel above the windows.
void Bus(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 1.0, 0.04);
    P::Panel(cr, o.main, -1.05, -0.38, 1.05, 0.3, 0.1);
    cairo_rectangle(cr, -1.03, 0.04, 2.06, 0.08);
    P::Flat(cr, o.accent);
    for (int i = 0; i < 5; ++i) {
        // The fifth window ends at 0.46 + 0.26 = 0.72, which leaves room for the taller pane that
        // starts at 0.82.
        double x = -0.9 + i * 0.34;
        P::Panel(cr, kGlassBlue, x, -0.28, x + 0.26, -0.04, 0.03);
    }
    P::Panel(cr, kGlassBlue.Darker(0.1), 0.82, -0.28, 1.0, 0.2, 0.03);
    if (On(o)) P::Panel(cr, kLit, 0.5, -0.36, 0.8, -0.3, 0.01);
    // Wheels come last because they overlap the body: they reach from 0.17 to 0.47, while the body
    // ends at 0.3.
    for (double x : {-0.65, 0.6}) {
        P::Blob(cr, kDark, x, 0.32, 0.15, 0.15);
        Dot(cr, x, 0.32, 0.06, kGrey);
    }
}

// The housing is painted after the pole and hides its upper end, from -0.05 to 0.
void TrafficLight(cairo_t* cr, const SceneObject& o) {
    P::Panel(cr, kGrey, -0.035, -0.05, 0.035, 0.49, 0.01);
    cairo_rectangle(cr, -0.04, 0.1, 0.08, 0.05);
    P::Flat(cr, o.accent);
    P::Panel(cr, o.main, -0.15, -0.49, 0.15, 0.0, 0.04);
    const Colour lights[] = {Colour::Hex("#F44336"), Colour::Hex("#FFC107"),
                             Colour::Hex("#4CAF50")};
    for (int i = 0; i < 3; ++i) {
        // Here the variant picks one of three lamps instead of going through On: variant 4 gives
        // 1, the amber one. A negative remainder would match no lamp, leaving all three dark.
        bool lit = i == o.variant % 3;
        P::Blob(cr, lit ? lights[i] : lights[i].Darker(0.7), 0, -0.4 + i * 0.155, 0.06, 0.06);
    }
}

// The accent band is drawn over the joint between dome and body. The left outlet is always there,
// and the variant decides about the right one.
void Hydrant(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.3, 0.04);
    P::Panel(cr, o.main, -0.2, -0.2, 0.2, 0.46, 0.04);
    P::Blob(cr, o.main, 0, -0.24, 0.22, 0.14);
    P::Panel(cr, o.accent, -0.24, -0.16, 0.24, -0.08, 0.02);
    P::Panel(cr, o.main.Darker(0.1), -0.33, 0.0, -0.2, 0.12, 0.02);
    if (On(o)) P::Panel(cr, o.main.Darker(0.1), 0.2, 0.0, 0.33, 0.12, 0.02);
    P::Panel(cr, o.main.Darker(0.2), -0.26, 0.4, 0.26, 0.48, 0.02);
    Dot(cr, 0, -0.36, 0.04, o.accent);
}

void Bench(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.85, 0.04);
    for (double x : {-0.7, 0.62}) P::Panel(cr, kDark, x, -0.1, x + 0.08, 0.48, 0.02);
    for (int i = 0; i < 3; ++i) {
        // Off leaves out the middle slat, at y = -0.26, and so opens a gap in the backrest; the
        // upper and lower slats are always drawn.
        if (i == 1 && !On(o)) continue;
        double y = -0.4 + i * 0.14;
        P::Panel(cr, o.main, -0.86, y, 0.86, y + 0.1, 0.03);
    }
    P::Panel(cr, o.main.Darker(0.1), -0.88, 0.1, 0.88, 0.2, 0.03);
    for (double x : {-0.88, 0.74}) P::Panel(cr, o.accent, x, -0.05, x + 0.14, 0.04, 0.02);
}

void Sign(cairo_t* cr, const SceneObject& o) {
    P::Panel(cr, kGrey, -0.03, -0.2, 0.03, 0.49, 0.01);
    P::Panel(cr, o.main, -0.38, -0.48, 0.38, -0.14, 0.05);
    // A single outline makes the arrow: a shaft from -0.34 to -0.28 in height and a head whose
    // point is at x = 0.27, to the right.
    cairo_move_to(cr, -0.26, -0.34);
    cairo_line_to(cr, 0.1, -0.34);
    cairo_line_to(cr, 0.1, -0.42);
    cairo_line_to(cr, 0.27, -0.31);
    cairo_line_to(cr, 0.1, -0.2);
    cairo_line_to(cr, 0.1, -0.28);
    cairo_line_to(cr, -0.26, -0.28);
    cairo_close_path(cr);
    P::Flat(cr, kWhite);
    // The variant adds a second, smaller plate on the pole below the main one.
    if (On(o)) P::Panel(cr, o.accent, -0.26, -0.08, 0.26, 0.1, 0.04);
}

void Bin(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.3, 0.04);
    // The sides taper from 0.3 at the top to 0.24 at the foot, and the grooves below lean inwards
    // with them through x * 0.9.
    cairo_move_to(cr, -0.3, -0.28);
    cairo_line_to(cr, 0.3, -0.28);
    cairo_line_to(cr, 0.24, 0.47);
    cairo_line_to(cr, -0.24, 0.47);
    cairo_close_path(cr);
    P::Shade(cr, o.main, -0.28, 0.47);
    for (double x : {-0.12, 0.0, 0.12})
        P::Line(cr, o.main.Darker(0.3), x, -0.18, x * 0.9, 0.4, 0.03);
    P::Panel(cr, o.accent, -0.34, -0.36, 0.34, -0.26, 0.04);
    // The scrap stands on the lid's top edge at -0.36 and peaks at -0.49, close to the top of the
    // box.
    if (On(o)) {
        Triangle(cr, -0.1, -0.36, 0.05, -0.49, 0.15, -0.36);
        P::Shade(cr, kWhite, -0.49, -0.36);
    }
}

void Mailbox(cairo_t* cr, const SceneObject& o) {
    P::Panel(cr, kWood, -0.04, 0.0, 0.04, 0.49, 0.01);
    cairo_move_to(cr, -0.26, 0.05);
    cairo_line_to(cr, -0.26, -0.22);
    // The arc starts where the left side ends and passes over the top to the right side. Its crown
    // is at -0.22 - 0.26 = -0.48, where the shade begins.
    cairo_arc(cr, 0, -0.22, 0.26, kPi, 2 * kPi);
    cairo_line_to(cr, 0.26, 0.05);
    cairo_close_path(cr);
    P::Shade(cr, o.main, -0.48, 0.05);
    P::Panel(cr, o.main.Darker(0.25), -0.2, -0.12, 0.2, -0.06, 0.01);
    // Both states draw the flag, upright or as a short stub lower down, so the variant moves it
    // and does not remove it.
    if (On(o)) {
        P::Panel(cr, o.accent, 0.22, -0.4, 0.26, -0.05, 0.01);
        P::Panel(cr, o.accent, 0.16, -0.4, 0.29, -0.3, 0.01);
    } else {
        P::Panel(cr, o.accent, 0.22, -0.05, 0.29, -0.01, 0.01);
    }
}

// Built from back to front: tail, body, ears, head, face and collar, so each part overlaps the
// root of the one before it.
void Cat(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.4, 0.04);
    cairo_move_to(cr, 0.2, 0.4);
    cairo_curve_to(cr, 0.5, 0.4, 0.5, 0.0, 0.38, -0.1);
    P::Tube(cr, o.main.Darker(0.4), 0.1, o.main, 0.06);
    P::Blob(cr, o.main, 0, 0.15, 0.27, 0.32);
    // The stripes stay on the left half of the body, ending at x = -0.02.
    if (On(o))
        for (double y : {0.0, 0.12, 0.24})
            P::Line(cr, o.main.Darker(0.35), -0.2, y, -0.02, y, 0.04);
    // The ears precede the head, whose ellipse then overlaps their bases and hides the seam.
    Triangle(cr, -0.22, -0.28, -0.18, -0.47, -0.04, -0.33);
    P::Shade(cr, o.main, -0.47, -0.28);
    Triangle(cr, 0.22, -0.28, 0.18, -0.47, 0.04, -0.33);
    P::Shade(cr, o.main, -0.47, -0.28);
    P::Blob(cr, o.main, 0, -0.22, 0.22, 0.17);
    Dot(cr, -0.08, -0.24, 0.03, kDark);
    Dot(cr, 0.08, -0.24, 0.03, kDark);
    Dot(cr, 0, -0.17, 0.02, Colour::Hex("#F48FB1"));
    P::Panel(cr, o.accent, -0.15, -0.07, 0.15, -0.02, 0.02);
}

// --- reef ---

void Coral(cairo_t* cr, const SceneObject& o) {
    // Each row holds a branch's start and end point. The variant drops the last row, so the
    // optional branch has to stay at the end.
    const double branches[][4] = {{0, 0.48, 0, -0.1},        {0, 0.2, -0.3, -0.25},
                                  {0, 0.1, 0.32, -0.35},     {-0.15, 0.0, -0.38, -0.45},
                                  {0.16, -0.12, 0.1, -0.46}, {-0.05, -0.1, -0.05, -0.42}};
    int n = On(o) ? 6 : 5;
    // All dark edges are drawn before any body colour. Finishing one branch at a time would leave
    // dark lines across the joints. The edge shows (0.13 - 0.09) / 2 = 0.02 on either side.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            auto& b = branches[i];
            P::Line(cr, pass == 0 ? o.main.Darker(0.4) : o.main, b[0], b[1], b[2], b[3],
                    pass == 0 ? 0.13 : 0.09);
        }
    // Starts at 1 because the trunk, row 0, gets no dot at its tip.
    for (int i = 1; i < n; ++i) Dot(cr, branches[i][2], branches[i][3], 0.045, o.accent);
}

void Seaweed(cairo_t* cr, const SceneObject& o) {
    int strands = On(o) ? 3 : 2;
    for (int s = 0; s < strands; ++s) {
        // Strands stand at -0.12, 0 and 0.12. Without the third one the other two keep their
        // places, so only the right strand disappears.
        double x = -0.12 + s * 0.12;
        cairo_move_to(cr, x, 0.5);
        for (int i = 1; i <= 8; ++i)
            cairo_line_to(cr, x + 0.07 * std::sin(i * 1.3 + s), 0.5 - i * 0.115 + s * 0.03);
        P::Tube(cr, o.main.Darker(0.3), 0.09, o.main, 0.06);
        // Repeats the sway of the strand's fourth point with a slightly smaller swing, which puts
        // the dot near the strand's middle. A change to the strand's formula needs one here too.
        Dot(cr, x + 0.06 * std::sin(4 * 1.3 + s), 0.5 - 4 * 0.115, 0.035, o.accent);
    }
}

// The tentacles start at y = 0, above the bell's lower edge at 0.02, so the bell painted over them
// hides their ends.
void Jellyfish(cairo_t* cr, const SceneObject& o) {
    for (int i = 0; i < 5; ++i) {
        double x = -0.24 + i * 0.12;
        cairo_move_to(cr, x, 0.0);
        cairo_curve_to(cr, x + 0.08, 0.15, x - 0.08, 0.3, x + 0.02, 0.47);
        P::Set(cr, o.main.Darker(0.2), 0.85);
        cairo_set_line_width(cr, 0.035);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, -0.34, 0.02);
    cairo_arc(cr, 0, 0.02, 0.34, kPi, 2 * kPi);
    cairo_close_path(cr);
    P::Shade(cr, o.main, -0.32, 0.02);
    // The outer spots sit higher than the middle one, at -0.168 against -0.12.
    if (On(o))
        for (auto d : {-0.16, 0.0, 0.16}) Dot(cr, d, -0.12 - std::abs(d) * 0.3, 0.045, o.accent);
    P::Highlight(cr, -0.14, -0.2, 0.08, 0.05);
}

void Turtle(cairo_t* cr, const SceneObject& o) {
    const Colour skin = Colour::Hex("#8BC34A");
    // Each pass places one lower flipper and one upper flipper shifted 0.1 to the right; the shell
    // is painted later and covers their inner parts.
    for (double x : {-0.45, 0.3}) {
        P::Blob(cr, skin, x, 0.22, 0.13, 0.07);
        P::Blob(cr, skin, x + 0.1, -0.22, 0.13, 0.07);
    }
    P::Blob(cr, skin, 0.58, -0.04, 0.14, 0.12);
    Dot(cr, 0.63, -0.07, 0.025, kDark);
    P::Blob(cr, o.main, -0.05, 0.0, 0.5, 0.3);
    if (On(o)) {
        for (double x : {-0.3, 0.0, 0.22}) {
            // With an inner radius of 0.09 against 0.11 the six points are shallow, so the star
            // reads as a rounded plate. The alpha lets the shell's shade show through.
            P::StarPath(cr, x, 0.0, 0.11, 0.09, 6);
            P::Flat(cr, o.accent, 0.8);
        }
    }
    P::Highlight(cr, -0.15, -0.16, 0.18, 0.05, 0.3);
}

void Octopus(cairo_t* cr, const SceneObject& o) {
    for (int i = 0; i < 6; ++i) {
        // x runs from -0.36 to 0.36. Arms start at half of it, inside the head drawn afterwards,
        // and spread to 1.25 times it plus 0.05, so the lower ends lie from -0.40 to 0.50.
        double x = -0.36 + i * 0.144;
        cairo_move_to(cr, x * 0.5, 0.05);
        cairo_curve_to(cr, x, 0.3, x * 1.3, 0.25, x * 1.25 + 0.05, 0.46);
        P::Tube(cr, o.main.Darker(0.35), 0.11, o.main, 0.08);
    }
    P::Blob(cr, o.main, 0, -0.15, 0.33, 0.32);
    Dot(cr, -0.12, -0.12, 0.07, kWhite);
    Dot(cr, 0.12, -0.12, 0.07, kWhite);
    // The pupils sit 0.01 right of and below the centres of the whites, which gives the eyes a
    // direction.
    Dot(cr, -0.11, -0.11, 0.035, kDark);
    Dot(cr, 0.13, -0.11, 0.035, kDark);
    if (On(o))
        for (double x : {-0.18, 0.0, 0.18}) Dot(cr, x, -0.34 + std::abs(x) * 0.4, 0.035, o.accent);
}

void Crab(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.45, 0.5, 0.04);
    // The factor s is -1 for the left side and 1 for the right, so one set of numbers draws both.
    // The body comes later and covers the legs' inner ends.
    for (int s = -1; s <= 1; s += 2)
        for (int i = 0; i < 3; ++i)
            P::Line(cr, o.main.Darker(0.3), s * 0.25, 0.15 + i * 0.06, s * 0.55, 0.3 + i * 0.06,
                    0.05);
    for (int s = -1; s <= 1; s += 2) {
        P::Line(cr, o.main.Darker(0.3), s * 0.3, -0.05, s * 0.5, -0.22, 0.06);
        P::Blob(cr, o.main, s * 0.52, -0.3, 0.14, 0.12);
        // The claw's tip is drawn in both states; the variant only changes its colour between
        // accent and main.
        Triangle(cr, s * 0.5, -0.34, s * 0.68, -0.46, s * 0.62, -0.3);
        P::Flat(cr, On(o) ? o.accent : o.main);
    }
    P::Blob(cr, o.main, 0, 0.12, 0.36, 0.22);
    for (double x : {-0.1, 0.1}) {
        P::Line(cr, kDark, x, -0.05, x, -0.2, 0.03);
        Dot(cr, x, -0.22, 0.045, kWhite);
        Dot(cr, x, -0.22, 0.022, kDark);
    }
}

// The variant and the accent colour have no effect on this kind, so a difference between two
// bubbles has to come from another property.
void Bubble(cairo_t* cr, const SceneObject& o) {
    P::Ellipse(cr, 0, 0, 0.45, 0.45);
    P::Set(cr, o.main, 0.25);
    // Keeping the path lets the rim follow the same circle as the faint fill.
    cairo_fill_preserve(cr);
    P::Set(cr, kWhite, 0.85);
    cairo_set_line_width(cr, 0.05);
    cairo_stroke(cr);
    P::Highlight(cr, -0.15, -0.17, 0.12, 0.07, 0.8);
}

void Anemone(cairo_t* cr, const SceneObject& o) {
    for (int i = 0; i < 11; ++i) {
        // The angle goes from 0.1 pi to 0.9 pi in eleven steps, and the negated cosine turns that
        // into left to right. At i = 5 the tip is straight up, at (0, -0.4).
        double a = kPi * (0.1 + 0.8 * i / 10.0);
        P::Line(cr, o.accent, 0, 0.2, -0.42 * std::cos(a), 0.2 - 0.6 * std::sin(a), 0.07);
        Dot(cr, -0.42 * std::cos(a), 0.2 - 0.6 * std::sin(a), 0.05, o.accent.Lighter(0.3));
    }
    // The base hides the common root of the tentacles at (0, 0.2), so it has to follow the loop.
    P::Panel(cr, o.main, -0.3, 0.12, 0.3, 0.48, 0.12);
    if (On(o)) {
        P::Blob(cr, Colour::Hex("#FF7043"), 0.05, -0.12, 0.16, 0.08);
        P::Panel(cr, kWhite, 0.02, -0.2, 0.06, -0.04, 0.01);
        Dot(cr, 0.14, -0.13, 0.02, kDark);
    }
}

void Chest(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.6, 0.04);
    // The coins reach from 0.37 to 0.47 and the box painted over them ends at 0.42, so they show
    // only along its lower edge.
    if (On(o))
        for (double x : {-0.3, -0.1, 0.12, 0.3}) P::Blob(cr, kGold, x, 0.42, 0.09, 0.05);
    P::Panel(cr, o.main, -0.6, -0.05, 0.6, 0.42, 0.03);
    cairo_move_to(cr, -0.6, -0.05);
    // A Bezier arch stays below its control points: its top is (2 * -0.05 + 6 * -0.45) / 8 =
    // -0.35, which is where the lid's shade starts.
    cairo_curve_to(cr, -0.6, -0.45, 0.6, -0.45, 0.6, -0.05);
    cairo_close_path(cr);
    P::Shade(cr, o.main.Lighter(0.1), -0.35, -0.05);
    for (double x : {-0.42, 0.36}) P::Panel(cr, o.accent, x, -0.32, x + 0.07, 0.42, 0.01);
    P::Panel(cr, o.accent, -0.09, -0.12, 0.09, 0.1, 0.02);
    Dot(cr, 0, 0.0, 0.03, kDark);
}

// --- winter ---

void Snowman(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.3, 0.04);
    const Colour snow = Colour::Hex("#F4F8FF");
    // The balls are stacked from the bottom up and overlap, each upper one covering the top of the
    // one below it.
    P::Blob(cr, snow, 0, 0.28, 0.31, 0.2);
    P::Blob(cr, snow, 0, -0.02, 0.24, 0.16);
    P::Blob(cr, snow, 0, -0.26, 0.17, 0.13);
    P::Panel(cr, kDark, -0.15, -0.42, 0.15, -0.37, 0.01);
    P::Panel(cr, kDark, -0.1, -0.5, 0.1, -0.4, 0.01);
    // The scarf spans -0.16 to -0.1 and so lies over the lower edge of the head, at -0.13.
    P::Panel(cr, o.main, -0.22, -0.16, 0.22, -0.1, 0.03);
    P::Panel(cr, o.main, 0.08, -0.14, 0.16, 0.05, 0.02);
    Dot(cr, -0.06, -0.29, 0.022, kDark);
    Dot(cr, 0.06, -0.29, 0.022, kDark);
    if (On(o)) {
        Triangle(cr, 0, -0.26, 0.2, -0.23, 0, -0.22);
        P::Flat(cr, Colour::Hex("#FF7043"));
    }
    for (double y : {-0.03, 0.07, 0.22}) Dot(cr, 0, y, 0.03, o.accent);
}

void Igloo(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.7, 0.04);
    cairo_move_to(cr, -0.68, 0.45);
    // Half a circle of radius 0.68 around y = 0.45 tops out at -0.23, matching the start of the
    // shade.
    cairo_arc(cr, 0, 0.45, 0.68, kPi, 2 * kPi);
    cairo_close_path(cr);
    P::Shade(cr, o.main, -0.23, 0.45);
    for (double y : {0.05, 0.25})
        P::Line(cr, o.main.Darker(0.2), -0.62, y + 0.05, 0.62, y + 0.05, 0.02);
    for (double x : {-0.35, 0.0, 0.35})
        P::Line(cr, o.main.Darker(0.2), x, -0.12, x + 0.05, 0.1, 0.02);
    cairo_move_to(cr, 0.15, 0.45);
    cairo_arc(cr, 0.32, 0.45, 0.17, kPi, 2 * kPi);
    cairo_close_path(cr);
    P::Flat(cr, kDark.Lighter(0.1));
    // The pole's foot at -0.2 meets the dome, whose edge at x = -0.1 is about -0.22.
    if (On(o)) {
        P::Line(cr, kWood, -0.1, -0.2, -0.1, -0.49, 0.025);
        Triangle(cr, -0.1, -0.49, 0.1, -0.44, -0.1, -0.39);
        P::Flat(cr, o.accent);
    }
}

void Sled(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.8, 0.04);
    cairo_move_to(cr, -0.8, 0.38);
    cairo_line_to(cr, 0.7, 0.38);
    // The runner ends in a curl at (0.75, 0.12), and the optional rope starts from the same point.
    // Move both together.
    cairo_curve_to(cr, 0.9, 0.38, 0.9, 0.12, 0.75, 0.12);
    P::Set(cr, o.accent.Darker(0.3));
    cairo_set_line_width(cr, 0.07);
    cairo_stroke(cr);
    for (double x : {-0.5, 0.4}) P::Panel(cr, o.accent, x, 0.1, x + 0.06, 0.38, 0.01);
    for (int i = 0; i < 4; ++i) {
        // Planks are 0.3 wide on a pitch of 0.36, which leaves gaps of 0.06.
        double x = -0.72 + i * 0.36;
        P::Panel(cr, o.main, x, -0.02, x + 0.3, 0.12, 0.03);
    }
    if (On(o)) {
        cairo_move_to(cr, 0.75, 0.12);
        cairo_curve_to(cr, 0.6, -0.4, 0.2, -0.45, -0.1, -0.05);
        P::Set(cr, Colour::Hex("#D32F2F"));
        cairo_set_line_width(cr, 0.03);
        cairo_stroke(cr);
    }
}

void Penguin(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.47, 0.25, 0.03);
    P::Blob(cr, kDark, 0, 0.08, 0.26, 0.38);
    // The belly is set 0.04 to the right; together with the single eye and the beak this turns the
    // bird to the right.
    P::Blob(cr, kWhite, 0.04, 0.14, 0.17, 0.3);
    P::Blob(cr, kDark, 0, -0.3, 0.18, 0.16);
    Dot(cr, 0.07, -0.33, 0.04, kWhite);
    Dot(cr, 0.08, -0.33, 0.02, kDark);
    Triangle(cr, 0.14, -0.3, 0.3, -0.26, 0.14, -0.22);
    P::Flat(cr, Colour::Hex("#FFA726"));
    for (double x : {-0.12, 0.12}) P::Blob(cr, Colour::Hex("#FFA726"), x, 0.45, 0.09, 0.04);
    if (On(o)) P::Panel(cr, o.accent, -0.19, -0.18, 0.21, -0.1, 0.03);
}

void Gift(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.45, 0.04);
    P::Panel(cr, o.main, -0.4, -0.12, 0.4, 0.46, 0.03);
    P::Panel(cr, o.main.Lighter(0.1), -0.45, -0.24, 0.45, -0.1, 0.03);
    // The ribbon covers lid and box in one piece, from -0.24 to -0.24 + 0.7 = 0.46, and so has to
    // come after both panels.
    cairo_rectangle(cr, -0.07, -0.24, 0.14, 0.7);
    P::Flat(cr, o.accent);
    // The loops are 0.13 wide on each side of centres at -0.13 and 0.13, so they touch at x = 0.
    P::Blob(cr, o.accent, -0.13, -0.33, 0.13, 0.08);
    P::Blob(cr, o.accent, 0.13, -0.33, 0.13, 0.08);
    if (On(o)) {
        P::Panel(cr, kWhite, 0.14, 0.06, 0.34, 0.2, 0.02);
        Dot(cr, 0.18, 0.13, 0.015, kDark);
    }
}

void Snowflake(cairo_t* cr, const SceneObject& o) {
    for (int i = 0; i < 6; ++i) {
        // Six arms, 60 degrees apart. Each is 0.44 long, and half its stroke width brings the
        // reach to 0.47, inside the box.
        double a = i * kPi / 3;
        double c = std::cos(a), s = std::sin(a);
        P::Line(cr, o.main, 0, 0, 0.44 * c, 0.44 * s, 0.06);
        if (On(o))
            for (int side = -1; side <= 1; side += 2) {
                // The barbs leave the arm 0.26 from the centre, 0.6 radians (about 34 degrees) to
                // either side of its direction.
                double b = a + side * 0.6;
                P::Line(cr, o.main, 0.26 * c, 0.26 * s, 0.26 * c + 0.12 * std::cos(b),
                        0.26 * s + 0.12 * std::sin(b), 0.04);
            }
    }
    Dot(cr, 0, 0, 0.08, o.accent);
}

void Cabin(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.58, 0.04);
    // The chimney is drawn before the roof, which then hides its foot at -0.12.
    P::Panel(cr, kGrey.Darker(0.2), 0.22, -0.42, 0.34, -0.12, 0.01);
    P::Panel(cr, o.main, -0.5, -0.08, 0.5, 0.47, 0.02);
    // Adding 0.09 from -0.02 gives six log lines, the last near 0.43. That is far enough from the
    // limit of 0.45 for rounding not to change the count.
    for (double y = -0.02; y < 0.45; y += 0.09)
        P::Line(cr, o.main.Darker(0.35), -0.48, y, 0.48, y, 0.015);
    Triangle(cr, -0.6, -0.04, 0, -0.46, 0.6, -0.04);
    P::Shade(cr, o.accent, -0.46, -0.04);
    // The snow shares the roof's ridge, and its lower corners lie almost on the roof's slopes, so
    // it follows them.
    Triangle(cr, -0.36, -0.2, 0, -0.46, 0.36, -0.2);
    P::Flat(cr, kWhite, 0.9);
    P::Panel(cr, kWood.Darker(0.2), -0.38, 0.12, -0.14, 0.47, 0.02);
    // The window is always there; the variant switches it between lit and dark.
    P::Panel(cr, On(o) ? kLit : Colour::Hex("#37474F"), 0.08, 0.06, 0.36, 0.28, 0.02);
    P::Line(cr, kWood, 0.22, 0.06, 0.22, 0.28, 0.02);
}

void Lantern(cairo_t* cr, const SceneObject& o) {
    P::Line(cr, kDark, -0.1, -0.36, 0, -0.48, 0.03);
    P::Line(cr, kDark, 0.1, -0.36, 0, -0.48, 0.03);
    P::Panel(cr, kDark, -0.2, -0.38, 0.2, -0.3, 0.02);
    P::Panel(cr, o.main, -0.17, -0.3, 0.17, 0.38, 0.04);
    for (double x : {-0.06, 0.06}) P::Line(cr, kDark, x, -0.3, x, 0.38, 0.02);
    // The flame is painted over the bars and the glass, so it has to come after them.
    if (On(o)) {
        P::Blob(cr, Colour::Hex("#FFF59D"), 0, 0.05, 0.05, 0.1);
        Dot(cr, 0, 0.05, 0.025, Colour::Hex("#FF9800"));
    }
    P::Panel(cr, o.accent, -0.22, 0.38, 0.22, 0.47, 0.02);
}

// --- toy room ---

void Teddy(cairo_t* cr, const SceneObject& o) {
    // Legs and arms go before the torso, and ears before the head, so the larger parts cover the
    // places where they join.
    P::Shadow(cr, 0, 0.46, 0.38, 0.04);
    for (double x : {-0.22, 0.22}) P::Blob(cr, o.main, x, 0.36, 0.13, 0.1);
    for (double x : {-0.3, 0.3}) P::Blob(cr, o.main, x, 0.05, 0.1, 0.15);
    P::Blob(cr, o.main, 0, 0.12, 0.26, 0.3);
    P::Blob(cr, o.main.Lighter(0.35), 0, 0.18, 0.14, 0.16);
    if (On(o)) {
        // The patch lies on the belly and is the part that the variant removes.
        P::RoundRect(cr, 0.02, 0.12, 0.14, 0.24, 0.02);
        P::Flat(cr, Colour::Hex("#90CAF9"));
    }
    for (double x : {-0.17, 0.17}) P::Blob(cr, o.main, x, -0.42, 0.07, 0.07);
    P::Blob(cr, o.main, 0, -0.27, 0.21, 0.18);
    P::Blob(cr, o.main.Lighter(0.4), 0, -0.21, 0.09, 0.06);
    Dot(cr, 0, -0.24, 0.03, kDark);
    Dot(cr, -0.08, -0.32, 0.025, kDark);
    Dot(cr, 0.08, -0.32, 0.025, kDark);
    // Two triangles that meet at (0, -0.08) form the bow, drawn last so that it lies over both
    // head and torso.
    Triangle(cr, 0, -0.08, -0.14, -0.14, -0.14, -0.02);
    P::Flat(cr, o.accent);
    Triangle(cr, 0, -0.08, 0.14, -0.14, 0.14, -0.02);
    P::Flat(cr, o.accent);
}

void Block(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.45, 0.04);
    // The lightened top and the darkened side give the depth. The front panel follows, so that its
    // outline closes the edges they share.
    cairo_move_to(cr, -0.4, -0.26);
    cairo_line_to(cr, -0.26, -0.42);
    cairo_line_to(cr, 0.46, -0.42);
    cairo_line_to(cr, 0.32, -0.26);
    cairo_close_path(cr);
    P::Shade(cr, o.main.Lighter(0.3), -0.42, -0.26);
    cairo_move_to(cr, 0.32, -0.26);
    cairo_line_to(cr, 0.46, -0.42);
    cairo_line_to(cr, 0.46, 0.32);
    cairo_line_to(cr, 0.32, 0.46);
    cairo_close_path(cr);
    P::Shade(cr, o.main.Darker(0.25), -0.42, 0.46);
    P::Panel(cr, o.main, -0.4, -0.26, 0.32, 0.46, 0.02);
    // The branches only choose the path, a disc or a triangle, and the one fill after them paints
    // whichever was laid.
    if (On(o)) {
        P::Ellipse(cr, -0.04, 0.1, 0.2, 0.2);
    } else {
        Triangle(cr, -0.26, 0.3, -0.04, -0.12, 0.18, 0.3);
    }
    P::Flat(cr, o.accent);
}

void Drum(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.5, 0.04);
    P::Panel(cr, o.main, -0.45, -0.2, 0.45, 0.4, 0.04);
    cairo_move_to(cr, -0.45, -0.12);
    // Seven points, 0.15 apart, run from -0.45 to 0.45: even ones at -0.12, odd ones at 0.32. The
    // first repeats the starting point.
    for (int i = 0; i <= 6; ++i) cairo_line_to(cr, -0.45 + i * 0.15, i % 2 == 0 ? -0.12 : 0.32);
    P::Set(cr, o.accent);
    cairo_set_line_width(cr, 0.04);
    cairo_stroke(cr);
    // The upper hoop spans -0.2 to -0.12 and covers the upper turns of the zigzag.
    for (double y : {-0.16, 0.38})
        P::Panel(cr, kWhite.Darker(0.1), -0.47, y - 0.04, 0.47, y + 0.04, 0.03);
    P::Blob(cr, Colour::Hex("#FFF8E1"), 0, -0.22, 0.45, 0.1);
    if (On(o)) {
        P::Line(cr, kWood, -0.4, -0.48, 0.1, -0.26, 0.04);
        P::Line(cr, kWood, 0.4, -0.48, -0.1, -0.26, 0.04);
    }
}

void Robot(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.3, 0.04);
    for (double x : {-0.16, 0.06}) P::Panel(cr, kGrey, x, 0.3, x + 0.1, 0.46, 0.02);
    P::Panel(cr, o.main, -0.26, -0.08, 0.26, 0.32, 0.04);
    for (double x : {-0.34, 0.26}) P::Panel(cr, kGrey, x, -0.04, x + 0.08, 0.2, 0.03);
    P::Panel(cr, o.main.Lighter(0.15), -0.2, -0.36, 0.2, -0.1, 0.05);
    Dot(cr, -0.08, -0.23, 0.045, kLit);
    P::Panel(cr, kDark, 0.04, -0.27, 0.14, -0.19, 0.01);
    // The buttons do not depend on the variant; only the middle one takes the accent colour.
    for (int i = 0; i < 3; ++i) Dot(cr, -0.12 + i * 0.12, 0.08, 0.035, i == 1 ? o.accent : kWhite);
    P::Line(cr, kGrey, 0, -0.36, 0, -0.45, 0.02);
    // The antenna's tip turns red or grey with the variant. It reaches -0.495, so a bigger one
    // would leave the box.
    Dot(cr, 0, -0.46, 0.035, On(o) ? Colour::Hex("#F44336") : kGrey);
}

void Kite(cairo_t* cr, const SceneObject& o) {
    // The string is drawn first because the sail, whose lower point is at 0.02, then covers its
    // start at 0.
    cairo_move_to(cr, 0.02, 0.0);
    cairo_curve_to(cr, 0.2, 0.15, -0.2, 0.25, 0.02, 0.48);
    P::Set(cr, kDark);
    cairo_set_line_width(cr, 0.015);
    cairo_stroke(cr);
    int bows = On(o) ? 3 : 2;
    for (int i = 0; i < bows; ++i) {
        // The sine makes the bows follow the string's bend roughly: x is 0.02, then about 0.075,
        // then about -0.025. The variant drops the lowest bow.
        double y = 0.14 + i * 0.11, x = 0.02 + 0.06 * std::sin(i * 2.0);
        Triangle(cr, x, y, x - 0.07, y - 0.04, x - 0.07, y + 0.04);
        P::Flat(cr, o.accent);
        Triangle(cr, x, y, x + 0.07, y - 0.04, x + 0.07, y + 0.04);
        P::Flat(cr, o.accent);
    }
    cairo_move_to(cr, 0.02, -0.48);
    cairo_line_to(cr, 0.35, -0.2);
    cairo_line_to(cr, 0.02, 0.02);
    cairo_line_to(cr, -0.32, -0.2);
    cairo_close_path(cr);
    P::Shade(cr, o.main, -0.48, 0.02);
    // A lighter triangle over the upper right quarter makes the flat sail look folded along its
    // cross.
    Triangle(cr, 0.02, -0.48, 0.35, -0.2, 0.02, -0.2);
    P::Flat(cr, o.main.Lighter(0.3), 0.8);
    P::Line(cr, kDark, 0.02, -0.46, 0.02, 0.0, 0.012);
    P::Line(cr, kDark, -0.3, -0.2, 0.33, -0.2, 0.012);
}

void Duck(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.45, 0.04);
    P::Blob(cr, o.main, -0.05, 0.18, 0.42, 0.26);
    P::Blob(cr, o.main, 0.18, -0.2, 0.2, 0.2);
    // The beak begins inside the head's right edge at 0.38, so it has to be painted after the
    // head.
    cairo_move_to(cr, 0.34, -0.2);
    cairo_curve_to(cr, 0.55, -0.22, 0.55, -0.08, 0.34, -0.1);
    cairo_close_path(cr);
    P::Shade(cr, o.accent, -0.22, -0.08);
    Dot(cr, 0.24, -0.26, 0.035, kDark);
    // The variant decides whether the wing's line appears; it is an open stroke with no fill.
    if (On(o)) {
        cairo_move_to(cr, -0.32, 0.1);
        cairo_curve_to(cr, -0.1, 0.02, 0.1, 0.12, 0.08, 0.26);
        P::Set(cr, o.main.Darker(0.35));
        cairo_set_line_width(cr, 0.04);
        cairo_stroke(cr);
    }
}

void Train(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.9, 0.04);
    // The smoke comes before the chimney, so the chimney's top stays in front of the puffs.
    if (On(o)) {
        P::Blob(cr, kWhite.Darker(0.05), 0.42, -0.4, 0.12, 0.08);
        P::Blob(cr, kWhite.Darker(0.05), 0.22, -0.44, 0.1, 0.05);
    }
    P::Panel(cr, o.main.Darker(0.1), 0.32, -0.3, 0.48, -0.02, 0.02);
    P::Panel(cr, o.main, -0.2, -0.05, 0.8, 0.32, 0.08);
    // The cab overlaps the boiler's left end by 0.02 and is drawn over it, which leaves no gap
    // between the two.
    P::Panel(cr, o.main.Lighter(0.1), -0.78, -0.42, -0.18, 0.32, 0.04);
    P::Panel(cr, kGlassBlue, -0.66, -0.32, -0.3, -0.1, 0.03);
    P::Panel(cr, kDark, -0.85, -0.48, -0.12, -0.4, 0.02);
    for (double x : {-0.55, -0.1, 0.3, 0.62}) {
        P::Blob(cr, o.accent, x, 0.34, 0.13, 0.13);
        Dot(cr, x, 0.34, 0.04, kWhite);
    }
}

void Top(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.25, 0.03);
    // The handle ends at -0.25, exactly where the body's upper curve peaks: (2 * -0.1 + 6 * -0.3)
    // / 8 = -0.25.
    P::Panel(cr, kWood, -0.04, -0.5 + 0.02, 0.04, -0.25, 0.02);
    cairo_move_to(cr, -0.42, -0.1);
    cairo_curve_to(cr, -0.4, -0.3, 0.4, -0.3, 0.42, -0.1);
    cairo_curve_to(cr, 0.4, 0.15, 0.1, 0.3, 0, 0.46);
    cairo_curve_to(cr, -0.1, 0.3, -0.4, 0.15, -0.42, -0.1);
    cairo_close_path(cr);
    P::Shade(cr, o.main, -0.26, 0.46);
    int stripes = On(o) ? 2 : 1;
    for (int i = 0; i < stripes; ++i) {
        // The second stripe is lower and narrower, 0.31 against 0.41 on each side, because the
        // body tapers downwards. Off leaves only the upper one.
        double y = -0.1 + i * 0.14, w = 0.41 - i * 0.1;
        P::RoundRect(cr, -w, y - 0.035, w, y + 0.035, 0.02);
        P::Flat(cr, o.accent);
    }
}

void Book(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.6, 0.04);
    // The pages are laid before the covers and the spine, which then overlap their edges on three
    // sides.
    P::Panel(cr, Colour::Hex("#FFF8E1"), -0.56, 0.08, 0.6, 0.36, 0.02);
    for (double y : {0.14, 0.2, 0.26}) P::Line(cr, Colour::Hex("#D7CCC8"), -0.5, y, 0.56, y, 0.012);
    P::Panel(cr, o.main, -0.62, -0.1, 0.58, 0.1, 0.03);
    P::Panel(cr, o.main.Darker(0.1), -0.62, 0.36, 0.62, 0.46, 0.02);
    P::Panel(cr, o.main.Darker(0.15), -0.64, -0.1, -0.5, 0.46, 0.03);
    P::Panel(cr, o.accent, -0.2, -0.06, 0.3, 0.06, 0.02);
    if (On(o)) {
        cairo_move_to(cr, 0.4, -0.1);
        cairo_line_to(cr, 0.4, -0.42);
        // The point at -0.36 between corners at -0.42 cuts a notch into the ribbon's end.
        cairo_line_to(cr, 0.45, -0.36);
        cairo_line_to(cr, 0.5, -0.42);
        cairo_line_to(cr, 0.5, -0.1);
        cairo_close_path(cr);
        P::Flat(cr, Colour::Hex("#E53935"));
    }
}

// --- market ---

void Stall(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.62, 0.04);
    for (double x : {-0.58, 0.52}) P::Panel(cr, kWood, x, -0.3, x + 0.06, 0.47, 0.01);
    P::Panel(cr, kWood.Lighter(0.15), -0.62, 0.08, 0.62, 0.47, 0.02);
    // The goods straddle the counter's top edge at 0.08, reaching from -0.07 to 0.11, and are
    // painted after it to stand in front.
    for (int i = 0; i < 5; ++i) P::Blob(cr, o.accent, -0.44 + i * 0.22, 0.02, 0.1, 0.09);
    for (int i = 0; i < 6; ++i) {
        // Six strips of 0.2133 cover 1.28, from -0.64 to 0.64. The arc's radius is half a strip,
        // so changing the number of strips changes both values.
        double x = -0.64 + i * 0.2133;
        cairo_move_to(cr, x, -0.46);
        cairo_line_to(cr, x + 0.2133, -0.46);
        cairo_line_to(cr, x + 0.2133, -0.24);
        // From 0 to pi the arc passes through the bottom, as y points down, so the scallop hangs
        // below -0.24.
        cairo_arc(cr, x + 0.1066, -0.24, 0.1066, 0, kPi);
        cairo_close_path(cr);
        P::Shade(cr, i % 2 == 0 ? o.main : kWhite, -0.46, -0.14);
    }
    if (On(o)) P::Panel(cr, kWhite, -0.2, -0.5 + 0.015, 0.2, -0.4, 0.02);
}

void Crate(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.62, 0.04);
    // A row of five and a higher row of four set half a pitch across, -0.33 being -0.44 + 0.11.
    // The front panel then hides the lower part of the first row.
    for (int i = 0; i < 5; ++i) P::Blob(cr, o.accent, -0.44 + i * 0.22, -0.12, 0.13, 0.12);
    for (int i = 0; i < 4; ++i)
        P::Blob(cr, o.accent.Darker(0.08), -0.33 + i * 0.22, -0.26, 0.12, 0.11);
    P::Panel(cr, o.main, -0.6, -0.08, 0.6, 0.46, 0.02);
    for (double y : {0.1, 0.28}) P::Line(cr, o.main.Darker(0.35), -0.58, y, 0.58, y, 0.02);
    if (On(o)) P::Panel(cr, kWhite, -0.18, 0.12, 0.18, 0.26, 0.02);
}

void Basket(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.55, 0.04);
    // Handle and fruit are drawn before the basket's body, so the body covers the fruit's lower
    // halves.
    cairo_move_to(cr, -0.4, 0.0);
    cairo_curve_to(cr, -0.4, -0.6, 0.4, -0.6, 0.4, 0.0);
    P::Set(cr, o.main.Darker(0.3));
    cairo_set_line_width(cr, 0.06);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) P::Blob(cr, o.accent, -0.3 + i * 0.2, -0.02, 0.11, 0.1);
    cairo_move_to(cr, -0.6, 0.02);
    cairo_line_to(cr, 0.6, 0.02);
    cairo_line_to(cr, 0.45, 0.46);
    cairo_line_to(cr, -0.45, 0.46);
    cairo_close_path(cr);
    P::Shade(cr, o.main, 0.02, 0.46);
    // The weave lines shorten with the taper: half the length is 0.514 at y = 0.12 and 0.442 at y
    // = 0.36, which keeps them inside the sides.
    for (double y : {0.12, 0.24, 0.36})
        P::Line(cr, o.main.Darker(0.25), -0.55 + y * 0.3, y, 0.55 - y * 0.3, y, 0.02);
    if (On(o)) {
        Triangle(cr, -0.6, 0.02, -0.2, 0.02, -0.46, 0.3);
        P::Flat(cr, Colour::Hex("#EF5350"));
    }
}

void Melon(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.45, 0.6, 0.05);
    P::Blob(cr, o.main, 0, 0.05, 0.62, 0.4);
    for (double x : {-0.36, -0.12, 0.12, 0.36}) P::Line(cr, o.accent, x * 1.2, -0.3, x, 0.4, 0.05);
    // The variant adds a cut slice with one seed, in front of the melon and reaching 0.42, close
    // to its foot.
    if (On(o)) {
        cairo_move_to(cr, 0.1, 0.42);
        cairo_line_to(cr, 0.5, 0.42);
        cairo_line_to(cr, 0.3, 0.1);
        cairo_close_path(cr);
        P::Shade(cr, Colour::Hex("#EF5350"), 0.1, 0.42);
        Dot(cr, 0.3, 0.3, 0.02, kDark);
    }
    P::Highlight(cr, -0.2, -0.18, 0.18, 0.06, 0.3);
}

void Pear(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.3, 0.04);
    cairo_move_to(cr, 0, -0.36);
    // The outline goes down the right side and returns up the left with the signs of x reversed.
    // Both halves need the same edits to stay symmetric.
    cairo_curve_to(cr, 0.18, -0.36, 0.14, -0.08, 0.3, 0.12);
    cairo_curve_to(cr, 0.44, 0.38, 0.2, 0.48, 0, 0.48);
    cairo_curve_to(cr, -0.2, 0.48, -0.44, 0.38, -0.3, 0.12);
    cairo_curve_to(cr, -0.14, -0.08, -0.18, -0.36, 0, -0.36);
    cairo_close_path(cr);
    P::Shade(cr, o.main, -0.36, 0.48);
    P::Line(cr, kWood, 0, -0.36, 0.04, -0.47, 0.035);
    if (On(o)) {
        P::Ellipse(cr, 0.16, -0.42, 0.12, 0.05);
        P::Shade(cr, o.accent, -0.47, -0.37);
    }
    P::Highlight(cr, -0.12, 0.14, 0.06, 0.12, 0.3);
}

void Banana(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.45, 0.6, 0.04);
    for (int i = 0; i < 3; ++i) {
        // Each banana lies 0.1 lower at its tips than the one before and is painted in front of
        // it.
        double dy = i * 0.1;
        cairo_move_to(cr, -0.64, -0.2 + dy);
        cairo_curve_to(cr, -0.4, 0.4 + dy * 0.5, 0.4, 0.4 + dy * 0.5, 0.66, -0.2 + dy);
        cairo_curve_to(cr, 0.4, 0.2 + dy * 0.5, -0.4, 0.2 + dy * 0.5, -0.64, -0.2 + dy);
        cairo_close_path(cr);
        P::Shade(cr, o.main, -0.2, 0.42);
    }
    // The end caps at y = 0 belong to the front banana, whose tips are at -0.2 + 0.2 = 0.
    Dot(cr, 0.66, 0.0, 0.035, kWood);
    Dot(cr, -0.64, 0.0, 0.035, kWood);
    if (On(o)) {
        P::Ellipse(cr, 0.05, 0.33, 0.09, 0.06);
        P::Shade(cr, o.accent, 0.27, 0.39);
    }
}

void Bread(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.45, 0.8, 0.05);
    cairo_move_to(cr, -0.8, 0.4);
    cairo_curve_to(cr, -0.85, -0.35, 0.85, -0.35, 0.8, 0.4);
    cairo_close_path(cr);
    P::Shade(cr, o.main, -0.2, 0.4);
    int cuts = On(o) ? 4 : 3;
    for (int i = 0; i < cuts; ++i) {
        // Cuts are spread over the same 0.9 whatever their number: four at -0.45, -0.15, 0.15 and
        // 0.45, three at -0.45, 0 and 0.45. The variant therefore also moves the middle ones. The
        // maximum avoids a division by zero for a single cut.
        double x = -0.45 + i * 0.9 / std::max(1, cuts - 1);
        P::Line(cr, o.accent, x - 0.1, 0.05, x + 0.1, -0.12, 0.05);
    }
}

void Cheese(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.45, 0.6, 0.05);
    cairo_move_to(cr, -0.62, 0.42);
    cairo_line_to(cr, -0.62, -0.05);
    cairo_line_to(cr, 0.62, -0.38);
    cairo_line_to(cr, 0.62, 0.42);
    cairo_close_path(cr);
    P::Shade(cr, o.main, -0.38, 0.42);
    // The top edge is traced again as an open line, so the rind's colour lies over the outline
    // there only.
    cairo_move_to(cr, -0.62, -0.05);
    cairo_line_to(cr, 0.62, -0.38);
    P::Set(cr, o.accent);
    cairo_set_line_width(cr, 0.06);
    cairo_stroke(cr);
    // Rows are x, y and radius. The variant shows the first two or all four, so the order decides
    // which holes can vanish.
    const double holes[][3] = {
        {-0.3, 0.15, 0.08}, {0.2, 0.0, 0.1}, {0.35, 0.28, 0.06}, {-0.05, 0.3, 0.05}};
    int n = On(o) ? 4 : 2;
    for (int i = 0; i < n; ++i) {
        P::Ellipse(cr, holes[i][0], holes[i][1], holes[i][2], holes[i][2] * 0.8);
        P::Flat(cr, o.main.Darker(0.25));
    }
}

void Bottle(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.18, 0.03);
    cairo_move_to(cr, -0.06, -0.44);
    cairo_line_to(cr, 0.06, -0.44);
    cairo_line_to(cr, 0.06, -0.2);
    // The shoulder widens from the neck's 0.06 to the body's 0.17, and the left side returns
    // through the mirrored points.
    cairo_curve_to(cr, 0.17, -0.12, 0.17, -0.05, 0.17, 0.05);
    cairo_line_to(cr, 0.17, 0.46);
    cairo_line_to(cr, -0.17, 0.46);
    cairo_line_to(cr, -0.17, 0.05);
    cairo_curve_to(cr, -0.17, -0.05, -0.17, -0.12, -0.06, -0.2);
    cairo_close_path(cr);
    P::Shade(cr, o.main, -0.44, 0.46);
    // The cork reaches down to -0.42, past the neck's upper edge at -0.44, and so hides that edge.
    P::Panel(cr, Colour::Hex("#D7A86E"), -0.07, -0.49, 0.07, -0.42, 0.01);
    P::Panel(cr, o.accent, -0.17, 0.08, 0.17, 0.32, 0.01);
    if (On(o)) P::Line(cr, kWhite, -0.15, 0.2, 0.15, 0.2, 0.03);
    P::Highlight(cr, -0.09, -0.02, 0.03, 0.1, 0.4);
}

// --- garden party ---

void Table(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.7, 0.04);
    for (double x : {-0.55, 0.48}) P::Panel(cr, kWood, x, 0.0, x + 0.07, 0.47, 0.01);
    P::Panel(cr, o.main, -0.78, -0.2, 0.78, 0.02, 0.03);
    cairo_move_to(cr, -0.78, 0.02);
    for (int i = 0; i < 8; ++i) {
        double x = -0.78 + i * 0.195;
        // Eight arcs of width 0.195 span the cloth's 1.56. Going backwards from pi to 0 takes each
        // one through the bottom, so the scallops hang down.
        cairo_arc_negative(cr, x + 0.0975, 0.02, 0.0975, kPi, 0);
    }
    cairo_line_to(cr, 0.78, 0.02);
    cairo_close_path(cr);
    P::Flat(cr, o.main.Darker(0.1));
    // Either state decorates the cloth, with dots or with one stripe, so neither variant leaves it
    // plain.
    if (On(o))
        for (int i = 0; i < 6; ++i) Dot(cr, -0.62 + i * 0.25, -0.1, 0.035, o.accent);
    else
        P::Line(cr, o.accent, -0.76, -0.1, 0.76, -0.1, 0.05);
}

void Cake(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.5, 0.04);
    P::Panel(cr, kWhite.Darker(0.05), -0.5, 0.38, 0.5, 0.46, 0.03);
    P::Panel(cr, o.main, -0.42, 0.04, 0.42, 0.4, 0.04);
    P::Panel(cr, o.main.Lighter(0.15), -0.3, -0.22, 0.3, 0.06, 0.04);
    // The limit of 0.37 instead of 0.36 leaves room for rounding in the repeated additions;
    // without it the seventh blob at the right end could be lost. The row covers the joint between
    // the tiers.
    for (double x = -0.36; x <= 0.37; x += 0.12) P::Blob(cr, kWhite, x, 0.05, 0.06, 0.05);
    for (double x : {-0.15, 0.0, 0.15}) {
        P::Panel(cr, o.accent, x - 0.025, -0.38, x + 0.025, -0.22, 0.01);
        P::Blob(cr, Colour::Hex("#FFB300"), x, -0.42, 0.025, 0.04);
    }
    if (On(o)) P::Blob(cr, Colour::Hex("#D81B60"), 0.22, -0.27, 0.06, 0.06);
}

void Bunting(cairo_t* cr, const SceneObject& o) {
    cairo_move_to(cr, -1.5, -0.42);
    cairo_curve_to(cr, -0.5, -0.1, 0.5, -0.1, 1.5, -0.42);
    P::Set(cr, kDark);
    cairo_set_line_width(cr, 0.025);
    cairo_stroke(cr);
    for (int i = 0; i < 9; ++i) {
        // The half step centres the flags in nine equal parts of the string, from t = 1/18 to
        // 17/18.
        double t = (i + 0.5) / 9.0, x = -1.5 + 3.0 * t;
        // This is the string's own Bezier height, -0.42 + 0.96 * t * (1 - t), so the flags hang
        // exactly on it: -0.18 in the middle. Change it together with the curve above.
        double y = -0.42 + 0.3 * 4 * t * (1 - t) * 0.8;
        Colour c = i % 2 == 0 ? o.main : o.accent;
        // Only the middle flag, which would otherwise have the main colour, depends on the
        // variant.
        if (i == 4 && On(o)) c = kWhite;
        Triangle(cr, x - 0.13, y, x + 0.13, y, x, y + 0.42);
        P::Shade(cr, c, y, y + 0.42);
    }
}

void Chair(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.32, 0.03);
    // The tall post at the right carries the backrest and the two short ones end under the seat,
    // which is painted over their tops.
    P::Panel(cr, o.main.Darker(0.15), 0.16, -0.48, 0.24, 0.47, 0.02);
    P::Panel(cr, o.main.Darker(0.15), -0.26, 0.06, -0.18, 0.47, 0.02);
    P::Panel(cr, o.main.Darker(0.15), 0.0, 0.06, 0.08, 0.47, 0.02);
    for (double y : {-0.4, -0.26, -0.12}) P::Panel(cr, o.main, 0.12, y, 0.28, y + 0.08, 0.02);
    P::Panel(cr, o.main, -0.3, -0.02, 0.28, 0.08, 0.02);
    if (On(o)) P::Panel(cr, o.accent, -0.28, -0.1, 0.16, -0.01, 0.04);
}

void Glass(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.2, 0.03);
    // The straw goes first: the translucent glass lets it show, and the drink is painted over its
    // lower end.
    P::Line(cr, o.accent, 0.02, 0.0, 0.16, -0.48, 0.04);
    cairo_move_to(cr, -0.2, -0.3);
    cairo_line_to(cr, 0.2, -0.3);
    cairo_line_to(cr, 0.16, 0.46);
    cairo_line_to(cr, -0.16, 0.46);
    cairo_close_path(cr);
    P::Set(cr, kWhite, 0.45);
    cairo_fill(cr);
    cairo_move_to(cr, -0.19, -0.1);
    cairo_line_to(cr, 0.19, -0.1);
    cairo_line_to(cr, 0.16, 0.44);
    cairo_line_to(cr, -0.16, 0.44);
    cairo_close_path(cr);
    P::Shade(cr, o.main, -0.1, 0.44);
    if (On(o)) {
        // The arc from 0 to pi is the lower half of a disc, placed at the glass's left rim;
        // closing the path gives it a straight upper edge.
        cairo_arc(cr, -0.2, -0.28, 0.1, 0, kPi);
        cairo_close_path(cr);
        P::Flat(cr, Colour::Hex("#FFEB3B"));
    }
    P::Highlight(cr, -0.09, 0.12, 0.03, 0.14, 0.45);
}

void Gnome(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.26, 0.03);
    P::Panel(cr, o.accent, -0.2, 0.02, 0.2, 0.42, 0.06);
    P::Blob(cr, kDark, -0.1, 0.44, 0.09, 0.04);
    P::Blob(cr, kDark, 0.1, 0.44, 0.09, 0.04);
    // Beard, face, nose and hat follow in this order, so the face lies over the beard and the
    // hat's brim at -0.2 covers the forehead.
    cairo_move_to(cr, -0.18, -0.12);
    cairo_curve_to(cr, -0.2, 0.15, 0.2, 0.15, 0.18, -0.12);
    cairo_close_path(cr);
    P::Shade(cr, kWhite, -0.12, 0.12);
    P::Blob(cr, Colour::Hex("#FFCCBC"), 0, -0.16, 0.13, 0.09);
    Dot(cr, 0, -0.13, 0.04, Colour::Hex("#FF8A80"));
    Triangle(cr, -0.2, -0.2, 0.06, -0.49, 0.2, -0.2);
    P::Shade(cr, o.main, -0.49, -0.2);
    if (On(o)) {
        P::Line(cr, kWood, 0.24, -0.1, 0.24, 0.35, 0.03);
        P::Panel(cr, kGrey, 0.18, 0.3, 0.3, 0.44, 0.02);
    }
}

void Birdhouse(cairo_t* cr, const SceneObject& o) {
    P::Panel(cr, kWood, -0.04, 0.05, 0.04, 0.49, 0.01);
    P::Panel(cr, o.main, -0.24, -0.22, 0.24, 0.12, 0.02);
    // The roof's base at -0.18 lies below the box's top at -0.22, so painting it second hides that
    // edge.
    Triangle(cr, -0.32, -0.18, 0, -0.46, 0.32, -0.18);
    P::Shade(cr, o.accent, -0.46, -0.18);
    Dot(cr, 0, -0.06, 0.07, kDark);
    if (On(o)) P::Line(cr, kWood, 0, 0.06, 0, 0.16, 0.03);
}

void WateringCan(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.55, 0.04);
    // The spout starts at x = 0.28, inside the body's right edge at 0.3, and the body painted
    // later hides the joint.
    cairo_move_to(cr, 0.28, 0.1);
    cairo_line_to(cr, 0.6, -0.3);
    P::Tube(cr, o.main.Darker(0.35), 0.09, o.main, 0.06);
    P::Blob(cr, o.accent, 0.6, -0.32, 0.05, 0.08);
    if (On(o))
        for (int i = 0; i < 3; ++i)
            Dot(cr, 0.6 - i * 0.02, -0.16 + i * 0.1, 0.025, Colour::Hex("#4FC3F7"));
    // The handle's half circle ends at y = -0.12, the body's top edge, where the panel drawn next
    // covers its cut ends.
    cairo_arc(cr, -0.12, -0.12, 0.22, kPi, 2 * kPi);
    P::Set(cr, o.main.Darker(0.3));
    cairo_set_line_width(cr, 0.05);
    cairo_stroke(cr);
    P::Panel(cr, o.main, -0.4, -0.12, 0.3, 0.46, 0.06);
    P::Highlight(cr, -0.22, 0.04, 0.05, 0.14, 0.3);
}

void Tulip(cairo_t* cr, const SceneObject& o) {
    P::Line(cr, kLeaf.Darker(0.2), 0, -0.1, 0, 0.49, 0.04);
    // The leaf's curves return to their starting point, so the path is closed without an explicit
    // call.
    cairo_move_to(cr, 0, 0.45);
    cairo_curve_to(cr, -0.22, 0.2, -0.2, 0.05, -0.12, -0.02);
    cairo_curve_to(cr, -0.08, 0.15, -0.04, 0.3, 0, 0.45);
    P::Shade(cr, kLeaf, -0.02, 0.45);
    if (On(o)) {
        cairo_move_to(cr, 0, 0.4);
        cairo_curve_to(cr, 0.2, 0.2, 0.2, 0.1, 0.14, 0.04);
        cairo_curve_to(cr, 0.08, 0.15, 0.04, 0.25, 0, 0.4);
        P::Shade(cr, kLeaf, 0.04, 0.4);
    }
    // Three points along the top make the petals. The flower is painted over the stem, which ends
    // inside it at -0.1.
    cairo_move_to(cr, -0.18, -0.4);
    cairo_line_to(cr, -0.08, -0.3);
    cairo_line_to(cr, 0, -0.45);
    cairo_line_to(cr, 0.08, -0.3);
    cairo_line_to(cr, 0.18, -0.4);
    cairo_curve_to(cr, 0.2, -0.14, 0.12, -0.08, 0, -0.08);
    cairo_curve_to(cr, -0.12, -0.08, -0.2, -0.14, -0.18, -0.4);
    cairo_close_path(cr);
    P::Shade(cr, o.main, -0.45, -0.08);
    P::Line(cr, o.accent, 0, -0.28, 0, -0.12, 0.03);
}

// --- extra props of the first themes ---

void Fence(cairo_t* cr, const SceneObject& o) {
    for (double y : {-0.15, 0.22}) P::Panel(cr, o.main.Darker(0.1), -0.98, y, 0.98, y + 0.08, 0.02);
    for (int i = 0; i < 8; ++i) {
        // Off omits the sixth board, from x = 0.335 to 0.495, and the rails drawn before the loop
        // show in the gap.
        if (i == 5 && !On(o)) continue;
        double x = -0.94 + i * 0.255;
        cairo_move_to(cr, x, 0.48);
        cairo_line_to(cr, x, -0.36);
        cairo_line_to(cr, x + 0.08, -0.46);
        cairo_line_to(cr, x + 0.16, -0.36);
        cairo_line_to(cr, x + 0.16, 0.48);
        cairo_close_path(cr);
        P::Shade(cr, o.main, -0.46, 0.48);
    }
    for (double x : {-0.6, 0.3, 0.8}) Dot(cr, x, 0.42, 0.05, o.accent);
}

void Palm(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0.1, 0.46, 0.28, 0.03);
    cairo_move_to(cr, 0.08, 0.48);
    cairo_curve_to(cr, 0.12, 0.1, 0.0, -0.15, -0.05, -0.3);
    P::Tube(cr, kWood.Darker(0.3), 0.11, kWood.Lighter(0.15), 0.08);
    for (int i = 0; i < 6; ++i) {
        // The angles are negative and fan the fronds from right to left above the crown. The two
        // minus signs cancel, so ey is -0.3 + 0.18 * sin(a), which is higher for the middle
        // fronds.
        double a = -kPi * (0.05 + 0.9 * i / 5.0), ex = 0.38 * std::cos(a),
               ey = -0.3 - 0.18 * std::sin(a) * -1;
        cairo_move_to(cr, -0.05, -0.3);
        cairo_curve_to(cr, ex * 0.5, -0.5, ex, -0.4, ex, ey + 0.1);
        cairo_curve_to(cr, ex * 0.7, -0.28, ex * 0.3, -0.3, -0.05, -0.3);
        P::Shade(cr, o.main, -0.48, -0.1);
    }
    if (On(o))
        for (double x : {-0.1, 0.02}) P::Blob(cr, o.accent, x, -0.24, 0.05, 0.05);
}

void Owl(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.47, 0.25, 0.03);
    P::Blob(cr, o.main, 0, 0.08, 0.3, 0.38);
    // The tufts are painted over the body's edge, and the eyes that follow lie on top of them.
    if (On(o)) {
        Triangle(cr, -0.28, -0.2, -0.24, -0.46, -0.1, -0.26);
        P::Shade(cr, o.main, -0.46, -0.2);
        Triangle(cr, 0.28, -0.2, 0.24, -0.46, 0.1, -0.26);
        P::Shade(cr, o.main, -0.46, -0.2);
    }
    P::Blob(cr, o.main.Lighter(0.3), 0, 0.2, 0.18, 0.2);
    for (double x : {-0.12, 0.12}) {
        Dot(cr, x, -0.12, 0.1, kWhite);
        Dot(cr, x, -0.12, 0.05, kDark);
    }
    Triangle(cr, -0.04, -0.03, 0.04, -0.03, 0, 0.06);
    P::Flat(cr, o.accent);
}

void Stump(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.55, 0.04);
    cairo_move_to(cr, -0.5, 0.46);
    cairo_line_to(cr, -0.38, 0.3);
    cairo_line_to(cr, -0.38, -0.2);
    cairo_line_to(cr, 0.38, -0.2);
    cairo_line_to(cr, 0.38, 0.3);
    cairo_line_to(cr, 0.5, 0.46);
    cairo_close_path(cr);
    P::Shade(cr, o.main, -0.2, 0.46);
    for (double x : {-0.2, 0.05, 0.25}) P::Line(cr, o.main.Darker(0.3), x, -0.1, x, 0.4, 0.02);
    P::Blob(cr, Colour::Hex("#D7B48A"), 0, -0.22, 0.38, 0.12);
    P::Ellipse(cr, 0, -0.22, 0.22, 0.07);
    // Outline strokes the ellipse in a darker main colour, which gives the cut surface one growth
    // ring.
    P::Outline(cr, o.main, 0.02);
    if (On(o)) {
        P::Panel(cr, kWhite, 0.34, 0.06, 0.4, 0.22, 0.01);
        // The mushroom's cap follows its stalk and covers the top of it; the crown at 0.08 - 0.13
        // = -0.05 is where the shade begins.
        cairo_arc(cr, 0.37, 0.08, 0.13, kPi, 2 * kPi);
        cairo_close_path(cr);
        P::Shade(cr, o.accent, -0.05, 0.08);
    }
}

void Ufo(cairo_t* cr, const SceneObject& o) {
    // The beam is translucent and painted first, so the saucer hides its upper end.
    if (On(o)) {
        cairo_move_to(cr, -0.3, 0.1);
        cairo_line_to(cr, 0.3, 0.1);
        cairo_line_to(cr, 0.55, 0.48);
        cairo_line_to(cr, -0.55, 0.48);
        cairo_close_path(cr);
        P::Set(cr, Colour::Hex("#FFF59D"), 0.35);
        cairo_fill(cr);
    }
    // The dome comes before the saucer, which covers its lower part and leaves a cupola.
    P::Blob(cr, kGlassBlue, 0, -0.14, 0.3, 0.26);
    P::Blob(cr, o.main, 0, 0.04, 0.85, 0.16);
    for (int i = 0; i < 5; ++i) Dot(cr, -0.56 + i * 0.28, 0.06, 0.05, o.accent);
    P::Highlight(cr, -0.1, -0.24, 0.1, 0.06, 0.5);
}

void Pot(cairo_t* cr, const SceneObject& o) {
    P::Shadow(cr, 0, 0.46, 0.6, 0.04);
    if (On(o))
        for (double x : {-0.2, 0.05, 0.28}) {
            cairo_move_to(cr, x, -0.3);
            cairo_curve_to(cr, x + 0.1, -0.36, x - 0.1, -0.42, x, -0.49);
            P::Set(cr, kWhite, 0.8);
            cairo_set_line_width(cr, 0.04);
            cairo_stroke(cr);
        }
    // The handles reach under the body's sides at -0.58 and 0.58 and are therefore drawn before
    // it.
    for (double x : {-0.72, 0.56}) P::Panel(cr, kDark, x, -0.02, x + 0.16, 0.06, 0.03);
    P::Panel(cr, o.main, -0.58, -0.12, 0.58, 0.44, 0.08);
    P::Panel(cr, o.main.Lighter(0.1), -0.62, -0.22, 0.62, -0.12, 0.04);
    P::Blob(cr, o.accent, 0, -0.26, 0.08, 0.05);
    P::Highlight(cr, -0.3, 0.05, 0.08, 0.18, 0.3);
}

}  // namespace

// Expects a context already mapped to the unit box. A kind outside the table, such as one that
// precedes Skyscraper, draws nothing.
void PropPainter::Paint(cairo_t* cr, const SceneObject& o) {
    using Painter = void (*)(cairo_t*, const SceneObject&);
    // The order has to follow the Kind enumeration from Skyscraper on. The assertion below checks
    // only the number of entries, so two swapped names would compile and paint each other's
    // objects.
    static const Painter painters[] = {
        Skyscraper, Bus,     TrafficLight, Hydrant, Bench,   Sign,      Bin,         Mailbox, Cat,
        Coral,      Seaweed, Jellyfish,    Turtle,  Octopus, Crab,      Bubble,      Anemone, Chest,
        Snowman,    Igloo,   Sled,         Penguin, Gift,    Snowflake, Cabin,       Lantern, Teddy,
        Block,      Drum,    Robot,        Kite,    Duck,    Train,     Top,         Book,    Stall,
        Crate,      Basket,  Melon,        Pear,    Banana,  Bread,     Cheese,      Bottle,  Table,
        Cake,       Bunting, Chair,        Glass,   Gnome,   Birdhouse, WateringCan, Tulip,   Fence,
        Palm,       Owl,     Stump,        Ufo,     Pot};
    static_assert(
        sizeof(painters) / sizeof(painters[0]) == kKindCount - static_cast<int>(Kind::Skyscraper),
        "one painter per prop kind");
    // Skyscraper itself gives index 0, and kinds before it give a negative index, which the next
    // test rejects.
    const int i = static_cast<int>(o.kind) - static_cast<int>(Kind::Skyscraper);
    if (i >= 0 && i < static_cast<int>(sizeof(painters) / sizeof(painters[0]))) painters[i](cr, o);
}

}  // namespace twinsight::studio
