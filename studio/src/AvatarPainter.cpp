/*
 * Draws an animal head as a stack of vector layers on a lit square, with later shapes covering
 * earlier ones. Paint maps the square to unit coordinates centred on zero, takes colours and ear
 * shape from a per-animal table, then paints backdrop, mane, ears, head, eyes, and muzzle or beak
 * in that order. The helpers work on one shared Cairo context, where a shape is first laid down as
 * the current path and then painted.
 */
#include "AvatarPainter.h"

#include <cairo.h>

#include <cmath>

#include "CairoDeleter.h"
#include "Shapes.h"

namespace twinsight::studio {

namespace {
constexpr double kPi = 3.14159265358979323846;

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    Shapes::Ellipse(cr, cx, cy, rx, ry);
}

// With outline false the third style value is 0.0 instead of 0.018. Parts that should blend into
// their neighbours use this, such as the mane, the inner rabbit ears and the penguin's face patch.
void Fill(cairo_t* cr, const Colour& c, bool outline = true) {
    Shapes::ShadedFill(cr, c, -0.5, 0.5, {0.2, 0.12, outline ? 0.018 : 0.0, 0.5});
}

// The ears colour also paints the lion's mane and the panda's eye patches, while the rabbit uses
// it just for the inner ear, so changing it can alter more than the ears.
struct Look {
    Colour fur, muzzle, ears;
    enum { Round, Pointy, Long, Tufts, None } earShape;
    bool bigMuzzle;
};

Look LookOf(Animal a) {
    auto hx = Colour::Hex;
    switch (a) {
        case Animal::Crocodile:
            return {hx("#5DBB63"), hx("#A5D6A7"), hx("#43A047"), Look::None, true};
        case Animal::Fox:
            return {hx("#FF8A3D"), hx("#FFF3E0"), hx("#E65100"), Look::Pointy, false};
        case Animal::Bear:
            return {hx("#A1683A"), hx("#E0B98E"), hx("#7B4A26"), Look::Round, true};
        case Animal::Cat:
            return {hx("#B0BEC5"), hx("#ECEFF1"), hx("#90A4AE"), Look::Pointy, false};
        case Animal::Panda:
            return {hx("#FAFAFA"), hx("#FFFFFF"), hx("#263238"), Look::Round, false};
        case Animal::Owl:
            return {hx("#9C7A5B"), hx("#F3E5D0"), hx("#7A5A3E"), Look::Tufts, false};
        case Animal::Rabbit:
            return {hx("#F5E6E8"), hx("#FFFFFF"), hx("#F8BBD0"), Look::Long, false};
        case Animal::Penguin:
            return {hx("#37474F"), hx("#FFFFFF"), hx("#263238"), Look::None, false};
        case Animal::Frog:
            return {hx("#8BC34A"), hx("#DCEDC8"), hx("#689F38"), Look::None, false};
        case Animal::Lion:
            return {hx("#FFC15E"), hx("#FFF1D0"), hx("#C77800"), Look::Round, true};
        case Animal::Pig:
            return {hx("#F8BBD0"), hx("#F48FB1"), hx("#F06292"), Look::Pointy, false};
        case Animal::Koala:
            return {hx("#9EA7B8"), hx("#D7DCE5"), hx("#7D8799"), Look::Round, false};
    }
    // Reached only by a value outside the enumerators, since each of them returns above; it gets
    // the lion's colours with the smaller muzzle.
    return {hx("#FFC15E"), hx("#FFF1D0"), hx("#C77800"), Look::Round, false};
}
}  // namespace

// The table follows the order of the Animal enumerators, so both must change together: Owl has the
// value 5 and picks "owl". The argument must be a real enumerator because it is the index.
const char* AnimalName(Animal a) {
    static const char* names[] = {"crocodile", "fox",     "bear", "cat",  "panda", "owl",
                                  "rabbit",    "penguin", "frog", "lion", "pig",   "koala"};
    return names[static_cast<int>(a)];
}

std::unique_ptr<Picture> AvatarPainter::Paint(Animal animal, const Colour& backdrop,
                                              double furShift, int size) {
    auto picture = std::make_unique<Picture>(size, size);
    const CairoContext context = picture->Context();
    cairo_t* cr = context.get();
    // From here one unit is the picture's side, so coordinates and line widths grow with size: the
    // head's half-width of 0.3 is 76.8 pixels at size 256.
    cairo_scale(cr, size, size);
    cairo_translate(cr, 0.5, 0.5);
    // The small inner circle sits up and to the left, which puts the light there. The outer radius
    // of 0.75 exceeds the 0.707 from centre to corner, so the gradient spans the whole square.
    CairoPattern bg(cairo_pattern_create_radial(-0.15, -0.2, 0.05, 0, 0, 0.75));
    Colour l = backdrop.Lighter(0.45), d = backdrop.Darker(0.1);
    cairo_pattern_add_color_stop_rgb(bg.get(), 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(bg.get(), 1, d.r, d.g, d.b);
    cairo_set_source(cr, bg.get());
    cairo_paint(cr);

    Look look = LookOf(animal);
    // Panda and penguin keep their black and white whatever the shift. For the others the muzzle
    // colour stays as it is, and a lion's mane changes along with its ears.
    if (furShift != 0 && animal != Animal::Panda && animal != Animal::Penguin) {
        look.fur = look.fur.Mix(look.fur.HueShift(furShift), 0.35);
        look.ears = look.ears.Mix(look.ears.HueShift(furShift), 0.35);
    }
    // Lowers the face but not the backdrop, which is already painted. The rabbit's ears reach up
    // to -0.56, so this shift puts their tips at -0.5, the top edge.
    cairo_translate(cr, 0, 0.06);
    if (animal == Animal::Lion) {
        // Neighbouring circles are about 0.13 apart with a radius of 0.13, so they overlap into
        // one scalloped ring. One Fill after the loop paints them together, without seams.
        for (int i = 0; i < 14; ++i) {
            double a = i * 2 * kPi / 14;
            Ellipse(cr, 0.3 * std::cos(a), 0.3 * std::sin(a), 0.13, 0.13);
        }
        Fill(cr, look.ears, false);
    }
    // Ears come before the head so that the head covers their inner ends. In these loops s is -1
    // and then 1, which mirrors each shape across the vertical axis.
    switch (look.earShape) {
        case Look::Round:
            for (int s = -1; s <= 1; s += 2) {
                Ellipse(cr, s * 0.25, -0.26, 0.11, 0.11);
                Fill(cr, look.ears);
            }
            break;
        case Look::Pointy:
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, s * 0.1, -0.26);
                cairo_line_to(cr, s * 0.3, -0.44);
                cairo_line_to(cr, s * 0.33, -0.12);
                cairo_close_path(cr);
                Fill(cr, look.ears);
            }
            break;
        case Look::Long:
            for (int s = -1; s <= 1; s += 2) {
                Ellipse(cr, s * 0.12, -0.36, 0.07, 0.2);
                Fill(cr, look.fur);
                Ellipse(cr, s * 0.12, -0.36, 0.035, 0.14);
                Fill(cr, look.ears, false);
            }
            break;
        case Look::Tufts:
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, s * 0.12, -0.22);
                cairo_line_to(cr, s * 0.3, -0.4);
                cairo_line_to(cr, s * 0.3, -0.16);
                cairo_close_path(cr);
                Fill(cr, look.ears);
            }
            break;
        case Look::None:
            break;
    }
    Ellipse(cr, 0, 0, 0.3, animal == Animal::Crocodile ? 0.24 : 0.27);
    Fill(cr, look.fur);
    if (animal == Animal::Penguin) {
        Ellipse(cr, 0, 0.04, 0.22, 0.2);
        Fill(cr, look.muzzle, false);
    }
    // Eyes (with patches for the panda, big rims for the owl and frog).
    for (int s = -1; s <= 1; s += 2) {
        double ex = s * 0.11, ey = -0.05;
        if (animal == Animal::Panda) {
            // Cairo does not save the path with the state, so the tilted ellipse survives the
            // restore, and Fill then shades it in the face's upright coordinates.
            cairo_save(cr);
            cairo_translate(cr, ex, ey);
            cairo_rotate(cr, s * 0.5);
            Ellipse(cr, 0, 0, 0.07, 0.09);
            cairo_restore(cr);
            Fill(cr, look.ears, false);
        }
        if (animal == Animal::Owl || animal == Animal::Frog || animal == Animal::Crocodile) {
            Ellipse(cr, ex, animal == Animal::Owl ? ey : ey - 0.1, 0.09, 0.09);
            Fill(cr, animal == Animal::Owl ? look.muzzle : look.fur);
            // Moves the eye along with its rim: for frog and crocodile ey goes from -0.05 to
            // -0.15, while the owl's stays. This must follow the rim, which applies the same
            // offset itself.
            ey = animal == Animal::Owl ? ey : ey - 0.1;
        }
        Ellipse(cr, ex, ey, 0.05, 0.055);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        // Pupil and highlight are shifted to the right for both eyes, not mirrored by s, so the
        // two eyes look the same way.
        Ellipse(cr, ex + 0.01, ey + 0.008, 0.03, 0.035);
        cairo_set_source_rgb(cr, 0.13, 0.12, 0.16);
        cairo_fill(cr);
        Ellipse(cr, ex + 0.02, ey - 0.008, 0.01, 0.01);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        // Rosy cheeks.
        Ellipse(cr, s * 0.18, 0.08, 0.045, 0.03);
        cairo_set_source_rgba(cr, 1, 0.45, 0.5, 0.35);
        cairo_fill(cr);
    }
    // Muzzle, nose and smile.
    if (animal == Animal::Owl || animal == Animal::Penguin) {
        cairo_move_to(cr, -0.04, 0.03);
        cairo_line_to(cr, 0.04, 0.03);
        cairo_line_to(cr, 0, 0.1);
        cairo_close_path(cr);
        Fill(cr, Colour::Hex("#FFB300"));
    } else {
        // bigMuzzle counts only in the last branch; crocodile and pig have sizes of their own.
        if (animal == Animal::Crocodile)
            Ellipse(cr, 0, 0.1, 0.24, 0.1);
        else if (animal == Animal::Pig)
            Ellipse(cr, 0, 0.07, 0.08, 0.06);
        else
            Ellipse(cr, 0, 0.09, look.bigMuzzle ? 0.13 : 0.1, look.bigMuzzle ? 0.09 : 0.07);
        Fill(cr, look.muzzle, animal == Animal::Pig);
        if (animal == Animal::Pig) {
            for (int s = -1; s <= 1; s += 2) {
                Ellipse(cr, s * 0.025, 0.07, 0.012, 0.018);
                cairo_set_source_rgb(cr, 0.6, 0.25, 0.35);
                cairo_fill(cr);
            }
        } else {
            Ellipse(cr, 0, animal == Animal::Crocodile ? 0.04 : 0.06, 0.035, 0.025);
            cairo_set_source_rgb(cr, 0.2, 0.15, 0.18);
            cairo_fill(cr);
        }
        if (animal == Animal::Crocodile) {
            // A row of friendly teeth along the long snout.
            for (int t = -3; t <= 3; ++t) {
                // Seven teeth, each 0.036 wide and 0.045 apart, leave gaps of 0.009. They gather
                // in one path and are filled before the mouth line, which is then stroked across
                // their tops.
                cairo_move_to(cr, t * 0.045 - 0.018, 0.155);
                cairo_line_to(cr, t * 0.045 + 0.018, 0.155);
                cairo_line_to(cr, t * 0.045, 0.19);
                cairo_close_path(cr);
            }
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
            cairo_move_to(cr, -0.17, 0.15);
            cairo_curve_to(cr, -0.08, 0.17, 0.08, 0.17, 0.17, 0.15);
        } else {
            cairo_move_to(cr, -0.05, 0.12);
            cairo_curve_to(cr, -0.03, 0.16, 0.03, 0.16, 0.05, 0.12);
        }
        // Strokes whichever mouth curve was laid down above; owl and penguin have a beak instead
        // and never get here.
        cairo_set_source_rgb(cr, 0.25, 0.15, 0.18);
        cairo_set_line_width(cr, 0.014);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // Completes any pending drawing so that the surface's pixels can be read directly by the
    // caller.
    cairo_surface_flush(picture->Surface());
    return picture;
}

}  // namespace twinsight::studio
