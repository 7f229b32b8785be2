#include "Salience.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace twinsight::studio {

namespace {

// A luma step above this between neighbours is an edge.
constexpr int kEdge = 14;

struct PixelBox {
    int x0, y0, x1, y1;  // inclusive
    int Count() const { return std::max(0, x1 - x0 + 1) * std::max(0, y1 - y0 + 1); }
};

PixelBox Clamp(double x0, double y0, double x1, double y1, int w, int h) {
    return {std::max(0, static_cast<int>(std::floor(x0))),
            std::max(0, static_cast<int>(std::floor(y0))),
            std::min(w - 2, static_cast<int>(std::ceil(x1))),
            std::min(h - 2, static_cast<int>(std::ceil(y1)))};
}

int Gradient(const PixelView& p, int x, int y) {
    int l = p.Luma(x, y);
    return std::abs(p.Luma(x + 1, y) - l) + std::abs(p.Luma(x, y + 1) - l);
}

}  // namespace

PixelView PixelView::Of(const Picture& picture) {
    // Cairo's RGB24 is a native-endian 0xXXRRGGBB word: B, G, R, X in memory.
    return {picture.Data(),
            picture.Width(),
            picture.Height(),
            static_cast<size_t>(picture.Stride()),
            4,
            2,
            1,
            0};
}

PixelView PixelView::Of(const RgbImage& image) {
    return {image.rgb.data(),
            image.width,
            image.height,
            static_cast<size_t>(image.width) * 3,
            3,
            0,
            1,
            2};
}

bool Salience::IsEdge(const PixelView& picture, int x, int y) {
    return Gradient(picture, x, y) > kEdge;
}

SalienceMeasure Salience::Measure(const PixelView& first, const PixelView& second,
                                  const Zone& zone) {
    SalienceMeasure m;
    const int w = first.width, h = first.height;
    // The zone's box in pixels (y down), wide enough for a turned zone.
    double half = 0.5 * std::hypot(zone.width * w, zone.height * h);
    double cx = zone.x * w, cy = (1.0 - zone.y) * h;
    double hw = zone.rotation == 0 ? zone.width * w * 0.5 : half;
    double hh = zone.rotation == 0 ? zone.height * h * 0.5 : half;
    PixelBox box = Clamp(cx - hw, cy - hh, cx + hw, cy + hh, w, h);
    double change = 0;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            const uint8_t* a = first.At(x, y);
            const uint8_t* b = second.At(x, y);
            int d =
                std::max({std::abs(a[first.r] - b[second.r]), std::abs(a[first.g] - b[second.g]),
                          std::abs(a[first.b] - b[second.b])});
            if (d <= kChanged || !zone.Contains(x + 0.5, y + 0.5, w, h)) continue;
            ++m.pixels;
            change += d;
        }
    m.area = static_cast<double>(m.pixels) / (static_cast<double>(w) * h);
    // The local variation: how busy the first picture already is where the
    // change lies; a change on a plain patch stands out more.
    double texture = 0;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) texture += Gradient(first, x, y);
    texture /= std::max(1, box.Count());
    double meanChange = m.pixels > 0 ? change / m.pixels : 0;
    m.contrast = meanChange / (16.0 + texture);
    // Clutter: the edges in a neighbourhood three times the zone's size
    // (at least 160 pixels across), sampled every other pixel, the rows
    // taking turns between even and odd columns.
    double reach = std::max({hw * 3, hh * 3, 80.0});
    PixelBox around = Clamp(cx - reach, cy - reach, cx + reach, cy + reach, w, h);
    int edges = 0, seen = 0;
    for (int y = around.y0; y <= around.y1; y += 2)
        for (int x = around.x0 + (y / 2) % 2; x <= around.x1; x += 2) {
            ++seen;
            edges += IsEdge(first, x, y) ? 1 : 0;
        }
    m.clutter = seen > 0 ? static_cast<double>(edges) / seen : 0;
    double apparent = std::sqrt(static_cast<double>(m.pixels)) * kScreenScale;
    m.score = apparent * std::min(m.contrast, 5.0) / (1.0 + 4.0 * m.clutter);
    m.difficulty = VisualSearch::Difficulty(m.score);
    return m;
}

std::array<double, 16> Salience::CellEdges(const PixelView& picture) {
    // Measured at the play screen's size: the luma of every 2 × 2 block.
    const int w = picture.width / 2, h = picture.height / 2;
    std::vector<int> luma(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            luma[static_cast<size_t>(y) * w + x] =
                (picture.Luma(2 * x, 2 * y) + picture.Luma(2 * x + 1, 2 * y) +
                 picture.Luma(2 * x, 2 * y + 1) + picture.Luma(2 * x + 1, 2 * y + 1)) /
                4;
    std::array<int, 16> edges{}, counts{};
    for (int y = 0; y + 1 < h; ++y) {
        int row = std::min(3, y * 4 / h);
        const int* line = &luma[static_cast<size_t>(y) * w];
        for (int x = 0; x + 1 < w; ++x) {
            int cell = row * 4 + std::min(3, x * 4 / w);
            ++counts[static_cast<size_t>(cell)];
            int g = std::abs(line[x + 1] - line[x]) + std::abs(line[x + w] - line[x]);
            edges[static_cast<size_t>(cell)] += g > kEdge ? 1 : 0;
        }
    }
    std::array<double, 16> share{};
    for (size_t i = 0; i < 16; ++i)
        share[i] = counts[i] > 0 ? static_cast<double>(edges[i]) / counts[i] : 0;
    return share;
}

}  // namespace twinsight::studio
