/*
 * Builds the list of dialog pictures and the functions that paint them with Cairo. Entries pairs
 * each sprite path and size with a lambda that runs later, when it is handed a context for that
 * sprite. Four of the lambdas lay a Badge first and then a symbol over it, while the fifth paints
 * a GoldStar alone. Measures are fractions of the sprite's width, used for both axes, so the
 * sprites have to be square. Within a picture the order of calls is the stacking order, and later
 * shapes cover earlier ones.
 */
#include "PopupArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "CairoDeleter.h"
#include "Colour.h"
#include "Shapes.h"

namespace twinsight::studio {

namespace {

constexpr double kPi = Shapes::kPi;
const Colour kGold = Colour::Hex("#FFC83D");
const Colour kInk = Colour::Hex("#2C3350");
const Colour kCherry = Colour::Hex("#E5304A");
const Colour kWhite = Colour::Hex("#FFFFFF");
const Colour kPaper = Colour::Hex("#FFF8E6");

void Set(cairo_t* cr, const Colour& c, double a = 1) {
    Shapes::SetColour(cr, c, a);
}

// Fills the current path shaded from y0 to y1 and rims it in ink.
void Shaded(cairo_t* cr, double y0, double y1, const Colour& c, double line) {
    // A round join keeps the rim from spiking at sharp corners such as the star's tips. The third
    // number is the rim's width, and 0 leaves the rim out.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Shapes::ShadedFill(cr, c, y0, y1, {0.3, 0.15, line, 0.45});
}

// The round glossy badge the settings rows carry, as the music and sound
// icons: a soft shadow, a shaded disc, a darker rim and a shine.
void Badge(cairo_t* cr, int w, const Colour& c) {
    // At w = 96 the radius is 44.16 and the shadow's centre sits 2.88 lower, so the shadow ends at
    // 95.04, just inside the sprite.
    const double cx = w / 2.0, r = w * 0.46;
    Shapes::Ellipse(cr, cx, cx + w * 0.03, r, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
    cairo_fill(cr);
    Shapes::Ellipse(cr, cx, cx, r * 0.97, r * 0.97);
    Shaded(cr, cx - r, cx + r, c, w * 0.035);
    Shapes::Ellipse(cr, cx, cx - r * 0.55, r * 0.62, r * 0.28);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
    cairo_fill(cr);
}

// The clapper goes first, so that the rim along the bell's foot closes over its top; the knob and
// the shine follow on the finished body.
void Bell(cairo_t* cr, double s) {
    const double cx = s / 2, top = s * 0.24, foot = s * 0.68;
    Shapes::Ellipse(cr, cx, foot + s * 0.07, s * 0.07, s * 0.06);
    Shaded(cr, foot, foot + s * 0.13, kGold.Darker(0.2), s * 0.025);
    cairo_move_to(cr, cx - s * 0.27, foot);
    cairo_curve_to(cr, cx - s * 0.2, foot - s * 0.06, cx - s * 0.2, top + s * 0.05, cx, top);
    cairo_curve_to(cr, cx + s * 0.2, top + s * 0.05, cx + s * 0.2, foot - s * 0.06, cx + s * 0.27,
                   foot);
    cairo_close_path(cr);
    Shaded(cr, top, foot, kGold, s * 0.03);
    Shapes::Ellipse(cr, cx, top - s * 0.02, s * 0.045, s * 0.045);
    Shaded(cr, top - s * 0.07, top + s * 0.03, kGold, s * 0.02);
    Shapes::Ellipse(cr, cx - s * 0.08, top + s * 0.14, s * 0.035, s * 0.09);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
}

// Four quarter bands are filled without a rim, then both circles are stroked once. Rimming each
// quarter instead would draw lines across the ring.
void LifeRing(cairo_t* cr, double s) {
    const double cx = s / 2, ro = s * 0.3, ri = s * 0.16;
    for (int i = 0; i < 4; ++i) {
        // The quarters are centred on the axes: i = 0 runs from -45 to 45 degrees. Even ones are
        // white, odd ones red.
        double a0 = i * kPi / 2 - kPi / 4, a1 = a0 + kPi / 2;
        cairo_new_path(cr);
        cairo_arc(cr, cx, cx, ro, a0, a1);
        // Running back along the inner radius closes the path around the band only, leaving the
        // hole open.
        cairo_arc_negative(cr, cx, cx, ri, a1, a0);
        cairo_close_path(cr);
        Shaded(cr, cx - ro, cx + ro, i % 2 == 0 ? kWhite : kCherry, 0);
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx, cx, ro, 0, 2 * kPi);
    // Without a new sub-path Cairo would join the two circles by a line, and the stroke would show
    // it.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cx, ri, 0, 2 * kPi);
    Set(cr, kInk);
    cairo_set_line_width(cr, s * 0.03);
    cairo_stroke(cr);
    Shapes::Ellipse(cr, cx - ro * 0.5, cx - ro * 0.62, s * 0.06, s * 0.03);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
}

void ShieldLock(cairo_t* cr, double s) {
    const double cx = s / 2, top = s * 0.2, bottom = s * 0.82;
    cairo_move_to(cr, cx, top);
    // The right edge is traced downwards and the left one back up with mirrored offsets, so a
    // change to one side needs the same change on the other.
    cairo_curve_to(cr, cx + s * 0.14, top + s * 0.06, cx + s * 0.24, top + s * 0.05, cx + s * 0.29,
                   top + s * 0.04);
    cairo_curve_to(cr, cx + s * 0.3, top + s * 0.35, cx + s * 0.18, bottom - s * 0.1, cx, bottom);
    cairo_curve_to(cr, cx - s * 0.18, bottom - s * 0.1, cx - s * 0.3, top + s * 0.35, cx - s * 0.29,
                   top + s * 0.04);
    cairo_curve_to(cr, cx - s * 0.24, top + s * 0.05, cx - s * 0.14, top + s * 0.06, cx, top);
    cairo_close_path(cr);
    Shaded(cr, top, bottom, Colour::Hex("#E8EEF9"), s * 0.03);
    // The padlock on it.
    cairo_new_path(cr);
    // With y pointing down, the angles from pi to 2 pi give the upper half circle. Its ends lie on
    // the padlock's top edge, and the body drawn next covers them.
    cairo_arc(cr, cx, s * 0.47, s * 0.085, kPi, 2 * kPi);
    Set(cr, kInk);
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
    Shapes::RoundRect(cr, cx - s * 0.13, s * 0.47, cx + s * 0.13, s * 0.66, s * 0.03);
    Shaded(cr, s * 0.47, s * 0.66, kGold, s * 0.025);
    Shapes::Ellipse(cr, cx, s * 0.545, s * 0.025, s * 0.025);
    Set(cr, kInk);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - s * 0.012, s * 0.55, s * 0.024, s * 0.06);
    cairo_fill(cr);
}

void SignedPage(cairo_t* cr, double s) {
    // The fold is both the corner cut from the page and the size of the flap drawn over the cut.
    const double x0 = s * 0.27, y0 = s * 0.18, x1 = s * 0.73, y1 = s * 0.82, fold = s * 0.12;
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1 - fold, y0);
    cairo_line_to(cr, x1, y0 + fold);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x0, y1);
    cairo_close_path(cr);
    Shaded(cr, y0, y1, kPaper, s * 0.03);
    cairo_move_to(cr, x1 - fold, y0);
    cairo_line_to(cr, x1 - fold, y0 + fold);
    cairo_line_to(cr, x1, y0 + fold);
    cairo_close_path(cr);
    Set(cr, kPaper.Darker(0.15));
    cairo_fill_preserve(cr);
    Set(cr, kInk);
    cairo_set_line_width(cr, s * 0.02);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 4; ++i) {
        double y = y0 + s * (0.16 + i * 0.09);
        cairo_move_to(cr, x0 + s * 0.07, y);
        // The first line stops at 0.54 s instead of 0.66 s, which keeps it short of the folded
        // corner above it.
        cairo_line_to(cr, (i == 0 ? x1 - fold : x1) - s * 0.07, y);
    }
    Set(cr, kInk, 0.45);
    cairo_set_line_width(cr, s * 0.03);
    cairo_stroke(cr);
    // A tick seal: agreed.
    Shapes::Ellipse(cr, x1 - s * 0.04, y1 - s * 0.06, s * 0.11, s * 0.11);
    Shaded(cr, y1 - s * 0.17, y1 + s * 0.05, Colour::Hex("#3FB950"), s * 0.025);
    cairo_move_to(cr, x1 - s * 0.09, y1 - s * 0.06);
    cairo_line_to(cr, x1 - s * 0.05, y1 - s * 0.02);
    cairo_line_to(cr, x1 + s * 0.02, y1 - s * 0.11);
    Set(cr, kWhite);
    cairo_set_line_width(cr, s * 0.035);
    cairo_stroke(cr);
}

// A five-pointed gold star with a rim, a lit upper half and a shine.
void GoldStar(cairo_t* cr, int w) {
    const double cx = w / 2.0, cy = w * 0.53, ro = w * 0.46, ri = w * 0.21;
    // The same star, moved down by 3% of the width, serves as the shadow and so has to be painted
    // before the gold one.
    Shapes::Star(cr, cx, cy + w * 0.03, ro, ri);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
    cairo_fill(cr);
    Shapes::Star(cr, cx, cy, ro, ri);
    Shaded(cr, cy - ro, cy + ro, kGold, w * 0.045);
    Shapes::Star(cr, cx, cy - w * 0.02, ro * 0.55, ri * 0.55);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
    Shapes::Ellipse(cr, cx - w * 0.12, cy - w * 0.18, w * 0.06, w * 0.035);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_fill(cr);
}

}  // namespace

// Makes a fresh list on each call. The lambdas capture nothing, so entries stay usable after this
// function's locals are gone.
std::vector<PopupArt::Entry> PopupArt::Entries() {
    std::vector<Entry> e;
    // Taking the function by value lets it be moved into the entry; the inner braces build the
    // Sprite.
    auto add = [&e](const std::string& path, int w, int h, Entry::Paint paint) {
        e.push_back({{path, w, h}, std::move(paint)});
    };
    const std::string settings = "Images/Popups/PopupSettings/";
    add(settings + "notification@2x", 96, 96, [](cairo_t* cr, int w, int) {
        Badge(cr, w, Colour::Hex("#FF8A5B"));
        Bell(cr, w);
    });
    add(settings + "support@2x", 96, 96, [](cairo_t* cr, int w, int) {
        Badge(cr, w, Colour::Hex("#4CC3B0"));
        LifeRing(cr, w);
    });
    add(settings + "privacy@2x", 96, 96, [](cairo_t* cr, int w, int) {
        Badge(cr, w, Colour::Hex("#7B6CF6"));
        ShieldLock(cr, w);
    });
    add(settings + "terms@2x", 96, 96, [](cairo_t* cr, int w, int) {
        Badge(cr, w, Colour::Hex("#5C8DD6"));
        SignedPage(cr, w);
    });
    add("Images/Popups/PopupRateUs/star@2x", 116, 116,
        [](cairo_t* cr, int w, int) { GoldStar(cr, w); });
    return e;
}

}  // namespace twinsight::studio
