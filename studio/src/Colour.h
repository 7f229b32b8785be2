#pragma once

#include <cstdint>
#include <string>

namespace twinsight::studio {

// Colour is an RGB value in 0..1 with the few operations the painters need
// to shade objects (lighter tops, darker outlines, hue shifts for the
// recolour difference). Kept as plain doubles so Cairo takes them as they are.
struct Colour {
    double r = 0, g = 0, b = 0;

    static Colour Hex(const char* hex);               // "#RRGGBB"
    static Colour Hsv(double h, double s, double v);  // h in degrees
    Colour Lighter(double f) const;                   // mix towards white by f
    Colour Darker(double f) const;                    // mix towards black by f
    Colour Mix(const Colour& o, double f) const;
    // The same colour with its hue turned by `degrees`, saturation kept.
    Colour HueShift(double degrees) const;
    double Luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
    std::string ToHex() const;
};

}  // namespace twinsight::studio
