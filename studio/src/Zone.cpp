/*
 * Tests whether a picture point lies in a rotated rectangle or ellipse by moving the point into
 * the shape's own axes, and writes the zone as JSON.
 */
#include "Zone.h"

#include <cmath>

namespace twinsight::studio {

namespace {
constexpr double kPi = 3.14159265358979323846;

double Round4(double v) {
    return std::round(v * 10000.0) / 10000.0;
}

}  // namespace

bool Zone::Contains(double px, double py, int pictureWidth, int pictureHeight, double grow) const {
    // Work in y-up picture units, where the file's counter-clockwise
    // rotation is the ordinary mathematical one.
    double cx = x * pictureWidth, cy = y * pictureHeight;
    double dx = px - cx, dy = (pictureHeight - py) - cy;
    // rotation counts half turns, so 0.5 is 90 degrees. Turning the point back by it puts a point
    // 10 above the centre at lx 10, ly 0.
    double a = -rotation * kPi;
    double lx = dx * std::cos(a) - dy * std::sin(a), ly = dx * std::sin(a) + dy * std::cos(a);
    double hw = width * pictureWidth * 0.5 + grow, hh = height * pictureHeight * 0.5 + grow;
    // A negative grow can shrink a half size to nothing; leaving here also spares the ellipse test
    // a division by zero.
    if (hw <= 0 || hh <= 0) return false;
    if (IsRectangle()) return std::abs(lx) <= hw && std::abs(ly) <= hh;
    return (lx * lx) / (hw * hw) + (ly * ly) / (hh * hh) <= 1.0;
}

nlohmann::json Zone::ToJson() const {
    return {{"difficulty", difficulty},
            {"id", id},
            {"position", {{"x", Round4(x)}, {"y", Round4(y)}}},
            {"rotation", Round4(rotation)},
            {"size", {{"width", Round4(width)}, {"height", Round4(height)}}},
            {"type", type}};
}

}  // namespace twinsight::studio
