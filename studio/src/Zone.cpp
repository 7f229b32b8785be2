/*
 * Tests a zone's shape against the pixels of a picture and writes the zone out as JSON. Stored
 * fractions are scaled by the picture size on each call, so one zone works at several resolutions.
 * PixelBounds feeds both InsidePicture and Overlaps, and Overlaps then settles the matter pixel by
 * pixel with Contains. Nothing here changes the zone.
 */
#include "Zone.h"

#include <algorithm>
#include <cmath>

namespace twinsight::studio {

namespace {
constexpr double kPi = 3.14159265358979323846;

double Round4(double v) {
    return std::round(v * 10000.0) / 10000.0;
}

}  // namespace

// Turns the point back by the zone's rotation around its centre, so the test runs against an
// unrotated shape. Points exactly on the edge count as inside.
bool Zone::Contains(double px, double py, int pictureWidth, int pictureHeight, double grow) const {
    // Work in y-up picture units, where the file's counter-clockwise
    // rotation is the ordinary mathematical one.
    double cx = x * pictureWidth, cy = y * pictureHeight;
    double dx = px - cx, dy = (pictureHeight - py) - cy;
    double a = -rotation * kPi;
    double lx = dx * std::cos(a) - dy * std::sin(a), ly = dx * std::sin(a) + dy * std::cos(a);
    double hw = width * pictureWidth * 0.5 + grow, hh = height * pictureHeight * 0.5 + grow;
    // A negative `grow` can shrink the zone to nothing; without this return the ellipse test would
    // divide by zero or square away the minus sign.
    if (hw <= 0 || hh <= 0) return false;
    if (IsRectangle()) return std::abs(lx) <= hw && std::abs(ly) <= hh;
    return (lx * lx) / (hw * hw) + (ly * ly) / (hh * hh) <= 1.0;
}

// With a 100 × 100 picture, centre 0.5/0.5, size 0.4 × 0.2 and rotation 0.5 (a quarter turn), the
// half extents 20 and 10 swap and the result is {40, 30, 60, 70}.
std::array<double, 4> Zone::PixelBounds(int pictureWidth, int pictureHeight) const {
    double a = rotation * kPi, c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    double hw = width * pictureWidth * 0.5, hh = height * pictureHeight * 0.5;
    // A turned rectangle reaches its corners; the ellipse inside it less far.
    double ex = IsRectangle() ? hw * c + hh * s : std::hypot(hw * c, hh * s);
    double ey = IsRectangle() ? hw * s + hh * c : std::hypot(hw * s, hh * c);
    double cx = x * pictureWidth, cy = (1.0 - y) * pictureHeight;
    return {cx - ex, cy - ey, cx + ex, cy + ey};
}

bool Zone::InsidePicture(int pictureWidth, int pictureHeight) const {
    auto b = PixelBounds(pictureWidth, pictureHeight);
    return width > 0 && height > 0 && b[0] >= 0 && b[1] >= 0 && b[2] <= pictureWidth &&
           b[3] <= pictureHeight;
}

bool Zone::Overlaps(const Zone& other, int pictureWidth, int pictureHeight) const {
    auto a = PixelBounds(pictureWidth, pictureHeight);
    auto b = other.PixelBounds(pictureWidth, pictureHeight);
    double x0 = std::max(a[0], b[0]), y0 = std::max(a[1], b[1]);
    double x1 = std::min(a[2], b[2]), y1 = std::min(a[3], b[3]);
    // Bounds that merely touch share no area, so they don't overlap.
    if (x1 <= x0 || y1 <= y0) return false;
    // The bounds meet: look for a pixel both shapes hold.
    for (double py = std::floor(y0) + 0.5; py < y1; py += 1.0)
        for (double px = std::floor(x0) + 0.5; px < x1; px += 1.0)
            if (Contains(px, py, pictureWidth, pictureHeight) &&
                other.Contains(px, py, pictureWidth, pictureHeight))
                return true;
    return false;
}

nlohmann::json Zone::ToJson() const {
    nlohmann::json out = {{"difficulty", difficulty},
                          {"id", id},
                          {"position", {{"x", Round4(x)}, {"y", Round4(y)}}},
                          {"rotation", Round4(rotation)},
                          {"size", {{"width", Round4(width)}, {"height", Round4(height)}}},
                          {"type", type}};
    if (!kind.empty()) out["kind"] = kind;
    // Area is held as a fraction but written as a percentage: 0.0123 becomes 1.23.
    if (salience)
        out["salience"] = {{"areaPercent", Round4(salience->area * 100.0)},
                           {"contrast", Round4(salience->contrast)},
                           {"clutter", Round4(salience->clutter)},
                           {"score", Round4(salience->score)}};
    return out;
}

}  // namespace twinsight::studio
