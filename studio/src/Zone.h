#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace twinsight::studio {

// Zone is one entry of a level's data.json: where a difference is, in the
// file's own terms (centre and size as fractions of the picture, y measured
// from the bottom edge, rotation in half-turns counter-clockwise, type 1 a
// rectangle and anything else the ellipse inside it), plus its difficulty.
struct Zone {
    int id = 0;
    int difficulty = 0;
    double x = 0.5, y = 0.5, width = 0.1, height = 0.1, rotation = 0;
    int type = 1;

    bool IsRectangle() const { return type == 1; }
    // True when the pixel centre (px, py) of a width × height picture (y
    // down) lies inside the zone, grown on every side by `grow` pixels.
    bool Contains(double px, double py, int pictureWidth, int pictureHeight, double grow = 0) const;

    nlohmann::json ToJson() const;
};

}  // namespace twinsight::studio
