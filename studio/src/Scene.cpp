/*
 * Supplies the fixed facts about themes and kinds and the box geometry that placement rests on. An
 * object stores only its height, so Aspect is what gives it a width, and Bounds builds on that to
 * enclose the object once it is turned and outlined. SceneComposer accepts or rejects objects by
 * these boxes, so a changed aspect also changes which scenes a seed produces.
 */
#include "Scene.h"

#include <algorithm>
#include <cmath>

namespace twinsight::studio {

const char* ThemeName(Theme theme) {
    switch (theme) {
        case Theme::Meadow:
            return "meadow";
        case Theme::Town:
            return "town";
        case Theme::Beach:
            return "beach";
        case Theme::Forest:
            return "forest";
        case Theme::Space:
            return "space";
        case Theme::Kitchen:
            return "kitchen";
    }
    return "meadow";
}

// A default Box is the point (0, 0) and not an empty box, so a union started from one stretches to
// the origin.
Box Box::Union(const Box& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

// Width divided by height. The switch has no default case, so a compiler can warn about a kind
// that is missing; the final 1.0 only serves values outside the enum.
double Aspect(Kind kind) {
    switch (kind) {
        case Kind::Tree:
            return 0.8;
        case Kind::Pine:
            return 0.6;
        case Kind::Bush:
            return 1.6;
        case Kind::Flower:
            return 0.55;
        case Kind::Mushroom:
            return 0.9;
        case Kind::House:
            return 1.0;
        case Kind::Cloud:
            return 2.0;
        case Kind::Rock:
            return 1.5;
        case Kind::Balloon:
            return 0.6;
        case Kind::Bird:
            return 1.4;
        case Kind::Butterfly:
            return 1.3;
        case Kind::Fish:
            return 1.7;
        case Kind::Shell:
            return 1.1;
        case Kind::Starfish:
            return 1.0;
        case Kind::Umbrella:
            return 1.1;
        case Kind::Ball:
            return 1.0;
        case Kind::Boat:
            return 1.4;
        case Kind::Planet:
            return 1.7;
        case Kind::Star:
            return 1.0;
        case Kind::Rocket:
            return 0.55;
        case Kind::Cup:
            return 1.25;
        case Kind::Apple:
            return 0.95;
        case Kind::Jar:
            return 0.75;
        case Kind::Teapot:
            return 1.5;
        case Kind::Lamp:
            return 0.45;
        case Kind::Car:
            return 1.9;
        case Kind::Moon:
            return 1.0;
    }
    return 1.0;
}

bool IsAsymmetric(Kind kind) {
    switch (kind) {
        case Kind::Bird:
        case Kind::Fish:
        case Kind::Cup:
        case Kind::Teapot:
        case Kind::Car:
        case Kind::Boat:
        case Kind::House:
        case Kind::Moon:
        case Kind::Lamp:
        case Kind::Umbrella:
            return true;
        // A new kind counts as symmetric until it is listed above.
        default:
            return false;
    }
}

// Mirroring leaves the box unchanged because it is centred on (x, y), and the visible flag is not
// looked at: callers that care must test it themselves.
Box SceneObject::Bounds() const {
    double hw = size * Aspect(kind) * 0.5, hh = size * 0.5;
    double c = std::abs(std::cos(angle)), s = std::abs(std::sin(angle));
    // Half extents of the upright box around the turned one. A Rocket of size 100 at angle 0.5 has
    // hw 27.5 and hh 50, giving ex of about 48 and ey of about 57; the pad then adds 5 on each
    // side.
    double ex = hw * c + hh * s, ey = hw * s + hh * c;
    // Outlines are stroked on the edge of the box: half a line width out.
    double pad = 2.0 + size * 0.03;
    return {x - ex - pad, y - ey - pad, x + ex + pad, y + ey + pad};
}

}  // namespace twinsight::studio
