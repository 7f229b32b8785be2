// The differences before JPEG: every changed pixel lies in a zone, every
// zone holds a change, zones keep apart, and the zone geometry reads the
// data file's conventions (y from the bottom, counter-clockwise half-turns).
#include <gtest/gtest.h>

#include "DifferenceMaker.h"
#include "LevelData.h"
#include "SceneComposer.h"

namespace twinsight::studio {
namespace {

TEST(DifferenceMaker, ChangesStayInsideTheirZonesPixelForPixel) {
    int made = 0;
    for (int t = 0; t < kThemeCount; ++t) {
        for (int count : {3, 7}) {
            SCOPED_TRACE(std::string(ThemeName(static_cast<Theme>(t))) + " x" +
                         std::to_string(count));
            Rng rng = Rng::For(42, {static_cast<uint64_t>(t), static_cast<uint64_t>(count)});
            std::optional<PicturePair> pair;
            for (int attempt = 0; attempt < 8 && !pair; ++attempt) {
                Scene scene =
                    SceneComposer::Compose(static_cast<Theme>(t), t % 2 == 1, 1024, 768, rng);
                pair = DifferenceMaker::Make(scene, count, 0.5, rng);
            }
            ASSERT_TRUE(pair.has_value());
            ++made;
            ASSERT_EQ(pair->zones.size(), static_cast<size_t>(count));
            std::vector<int> inside(pair->zones.size(), 0);
            const Picture& a = *pair->first;
            const Picture& b = *pair->second;
            int stray = 0;
            for (int y = 0; y < a.Height(); ++y)
                for (int x = 0; x < a.Width(); ++x) {
                    if (a.DiffAt(b, x, y) == 0) continue;
                    bool covered = false;
                    for (size_t z = 0; z < pair->zones.size(); ++z)
                        if (pair->zones[z].Contains(x + 0.5, y + 0.5, a.Width(), a.Height(),
                                                    0.75)) {
                            covered = true;
                            ++inside[z];
                        }
                    stray += !covered;
                }
            EXPECT_EQ(stray, 0) << "changed pixels outside every zone";
            for (size_t z = 0; z < inside.size(); ++z) {
                EXPECT_EQ(pair->zones[z].id, static_cast<int>(z));
                EXPECT_GE(inside[z], 160) << "zone " << z;
                EXPECT_GE(pair->zones[z].difficulty, 0);
                EXPECT_LE(pair->zones[z].difficulty, 2);
                for (size_t o = z + 1; o < inside.size(); ++o) {
                    const Zone& p = pair->zones[z];
                    const Zone& q = pair->zones[o];
                    bool apart = std::abs(p.x - q.x) * 1024 > (p.width + q.width) * 512 ||
                                 std::abs(p.y - q.y) * 768 > (p.height + q.height) * 384;
                    EXPECT_TRUE(apart) << "zones " << z << " and " << o << " overlap";
                }
            }
        }
    }
    EXPECT_EQ(made, 2 * kThemeCount);
}

TEST(Zone, ReadsPositionsFromTheLowerLeftAndTurnsCounterClockwise) {
    // A 1000 x 600 picture; a 100 x 120 zone at the centre turned 45 degrees.
    Zone rect;
    rect.x = 0.5;
    rect.y = 0.5;
    rect.width = 0.1;
    rect.height = 0.2;
    rect.rotation = 0.25;
    rect.type = 1;
    Zone circle = rect;
    circle.type = 2;
    Zone corner;
    corner.x = 0;
    corner.y = 0;
    corner.width = 0.1;
    corner.height = 0.1;
    struct Case {
        const Zone* zone;
        double px, py;  // picture pixels, y down
        bool inside;
    };
    const double d = 55 / std::sqrt(2.0);
    const Case cases[] = {
        {&rect, 500, 300, true},
        // Along the turned long axis (up-left on the screen, y down).
        {&rect, 500 - d, 300 - d, true},
        {&rect, 500 + d, 300 + d, true},
        // The same distance along the other diagonal leaves the narrow side.
        {&rect, 500 + d * 1.2, 300 - d * 1.2, false},
        // Near the turned corner (45, 55): inside the rectangle, outside the
        // ellipse of the same zone.
        {&rect, 500 - 7.07, 300 - 70.7, true},
        {&circle, 500 - 7.07, 300 - 70.7, false},
        {&circle, 500, 300, true},
        {&circle, 500 - d, 300 - d, true},
        {&corner, 10, 595, true},   // lower-left corner of the picture
        {&corner, 10, 5, false},    // upper-left is not
        {&corner, 60, 595, false},  // beyond half the width
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.zone->Contains(c.px, c.py, 1000, 600), c.inside)
            << c.px << "," << c.py << " type " << c.zone->type;
}

TEST(Zone, DataFileRoundTripsAndTypeOneIsTheOnlyRectangle) {
    LevelData data;
    data.id = 2;
    Zone z;
    z.id = 0;
    z.difficulty = 2;
    z.x = 0.25;
    z.y = 0.75;
    z.width = 0.1;
    z.height = 0.05;
    z.type = 0;
    data.zones = {z};
    std::string error;
    auto back = LevelData::Parse(data.ToText(), error);
    ASSERT_TRUE(back.has_value()) << error;
    ASSERT_EQ(back->zones.size(), 1u);
    EXPECT_EQ(back->id, 2);
    EXPECT_DOUBLE_EQ(back->zones[0].y, 0.75);
    EXPECT_FALSE(back->zones[0].IsRectangle());
    z.type = 7;
    EXPECT_FALSE(z.IsRectangle());
    z.type = 1;
    EXPECT_TRUE(z.IsRectangle());
}

}  // namespace
}  // namespace twinsight::studio
