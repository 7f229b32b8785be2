#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace twinsight::studio {

// Zone is one entry of a level's data.json: where a difference is, in the
// file's own terms (centre and size as fractions of the picture, y measured
// from the bottom edge, rotation in half-turns counter-clockwise, type 1 a
// rectangle and anything else the ellipse inside it), plus its difficulty,
// the kind of change and how findable it measured.
struct Zone {
    // How findable the difference is (Salience): written for the game's
    // simulated player and for operators; the game's scoring reads only
    // `difficulty`.
    struct Findability {
        double area = 0, contrast = 0, clutter = 0, score = 0;
    };

    int id = 0;
    int difficulty = 0;
    std::string kind;  // what the difference is ("recolour", "mirror" …); empty: not said
    std::optional<Findability> salience;
    double x = 0.5, y = 0.5, width = 0.1, height = 0.1, rotation = 0;
    int type = 1;

    bool IsRectangle() const { return type == 1; }
    // True when the pixel centre (px, py) of a width × height picture (y
    // down) lies inside the zone, grown on every side by `grow` pixels.
    bool Contains(double px, double py, int pictureWidth, int pictureHeight, double grow = 0) const;

    // The zone's axis-aligned bounds in pixels of a width × height picture
    // (y down): {x0, y0, x1, y1}.
    std::array<double, 4> PixelBounds(int pictureWidth, int pictureHeight) const;
    // True when the zone lies wholly inside the picture.
    bool InsidePicture(int pictureWidth, int pictureHeight) const;
    // True when the two zones share any pixel of the picture.
    bool Overlaps(const Zone& other, int pictureWidth, int pictureHeight) const;

    nlohmann::json ToJson() const;
};

}  // namespace twinsight::studio
