#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "JpegCodec.h"
#include "Picture.h"
#include "Zone.h"
#include "platform/services/VisualSearch.h"

namespace twinsight::studio {

// Read access to the pixels of a painted Picture (BGRX) or a decoded
// RgbImage, so one measure serves the maker and the checker.
struct PixelView {
    const uint8_t* data = nullptr;
    int width = 0, height = 0;
    size_t stride = 0;
    int step = 3;             // bytes per pixel
    int r = 0, g = 1, b = 2;  // channel offsets

    static PixelView Of(const Picture& picture);
    static PixelView Of(const RgbImage& image);
    const uint8_t* At(int x, int y) const { return data + y * stride + x * step; }
    int Luma(int x, int y) const {
        const uint8_t* p = At(x, y);
        return (77 * p[r] + 150 * p[g] + 29 * p[b]) >> 8;
    }
};

// How findable one difference is, measured the way an eye meets it.
struct SalienceMeasure {
    int pixels = 0;       // pixels clearly changed under the zone
    double area = 0;      // those as a share of the picture
    double contrast = 0;  // mean change over the local variation of the first picture
    double clutter = 0;   // share of edge pixels around the zone (0 bare … 1 all edges)
    double score = 0;     // apparent size × contrast, damped by clutter
    int difficulty = 0;   // 0 easy, 1 medium, 2 hard (the level data's scale)
};

// Salience measures a difference between two pictures inside its zone:
// its area, its contrast against the local variation and the clutter
// around it, and folds them into one score whose bands are the level
// data's difficulty. It also measures how evenly a picture's edges spread
// over a 4 × 4 grid (no bare cell). Pure arithmetic on pixels: the same
// pictures give the same figures.
class Salience {
  public:
    // A channel difference above this is a change, not JPEG noise.
    static constexpr int kChanged = 36;
    // The play screen shows a picture at about half its size.
    static constexpr double kScreenScale = 0.5;
    // Below this score a difference is too small and faint to find; the
    // bands of the difficulties (VisualSearch holds the model they serve).
    static constexpr double kFloor = VisualSearch::kFloorScore;
    // Every cell of the 4 × 4 grid holds at least this share of edge pixels.
    static constexpr double kMinCellEdges = 0.08;

    static SalienceMeasure Measure(const PixelView& first, const PixelView& second,
                                   const Zone& zone);
    // The share of edge pixels in each cell of a 4 × 4 grid, row by row,
    // measured on the picture at the play screen's size.
    static std::array<double, 16> CellEdges(const PixelView& picture);
    // True where the luma gradient at (x, y) marks an edge.
    static bool IsEdge(const PixelView& picture, int x, int y);
};

}  // namespace twinsight::studio
