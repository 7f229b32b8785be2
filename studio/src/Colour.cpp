/*
 * Converts colours between "#RRGGBB" text, hue-saturation-value and the RGB doubles that Colour
 * holds, and derives tints, shades and turned hues by making new values, leaving the original as
 * it was.
 */
#include "Colour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace twinsight::studio {

namespace {
// A character that is no hex digit counts as 0, so bad text gives a darker colour instead of an
// error.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}
}  // namespace

// Six characters must follow the optional '#', since no length is checked.
Colour Colour::Hex(const char* hex) {
    if (hex[0] == '#') ++hex;
    auto byte = [&](int i) { return (HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])) / 255.0; };
    return {byte(0), byte(2), byte(4)};
}

// The double fmod brings any angle into 0..360, negative ones too: -30 becomes 330, which is
// sector 5 with f = 0.5.
Colour Colour::Hsv(double h, double s, double v) {
    h = std::fmod(std::fmod(h, 360.0) + 360.0, 360.0) / 60.0;
    int i = static_cast<int>(h);
    double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

Colour Colour::Lighter(double f) const {
    return Mix({1, 1, 1}, f);
}
Colour Colour::Darker(double f) const {
    return Mix({0, 0, 0}, f);
}
Colour Colour::Mix(const Colour& o, double f) const {
    return {r + (o.r - r) * f, g + (o.g - g) * f, b + (o.b - b) * f};
}

// For a red maximum the hue can come out negative; Hsv wraps it.
Colour Colour::HueShift(double degrees) const {
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double d = mx - mn, h = 0;
    if (d > 1e-9) {
        if (mx == r)
            h = 60 * std::fmod((g - b) / d, 6.0);
        else if (mx == g)
            h = 60 * ((b - r) / d + 2);
        else
            h = 60 * ((r - g) / d + 4);
    }
    double s = mx <= 0 ? 0 : d / mx;
    // A grey has no hue to turn: give it some colour so the change shows.
    if (s < 0.25) s = 0.6;
    return Hsv(h + degrees, s, std::max(mx, 0.45));
}

// Clamps before scaling, so each channel fits two digits.
std::string Colour::ToHex() const {
    auto c = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c(r), c(g), c(b));
    return buf;
}

}  // namespace twinsight::studio
