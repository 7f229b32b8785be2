#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/engine/HitTest.h"
#include "platform/engine/Screen.h"
#include "platform/engine/View.h"

namespace twinsight {
namespace {

using SpaceTest = testing::EngineTest;

// Compares with a tolerance of 0.001, as chains of float scaling and rotation seldom land on exact
// values; the label tells which conversion failed.
void ExpectNear(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
}

TEST_F(SpaceTest, ConversionsBetweenWorldCanvasAndPixels) {
    struct Case {
        int w, h;
        Vec2 world, canvas, pixel;
    };
    const Case cases[] = {
        // The reference screen: 10 world units high, 75 canvas units each.
        {1334, 750, {0, 0}, {0, 0}, {667, 375}},
        {1334, 750, {0, 5}, {0, 375}, {667, 0}},
        {1334, 750, {-667.0f / 75.0f, -5}, {-667, -375}, {0, 750}},
        // Twice the pixels: the canvas scales with the height.
        {2668, 1500, {1, 1}, {75, 75}, {1334 + 150, 750 - 150}},
        // A wide phone: same height in world and canvas units, wider canvas.
        {2340, 1080, {2, -3}, {150, -225}, {1170 + 216, 540 + 324}},
        // A square window: the 4:3 canvas, 1000 units wide, fills its width
        // (0.75 px a unit), with room above and below.
        {750, 750, {0, 5}, {0, 375}, {375, 375 - 281.25f}},
        {750, 750, {-500.0f / 75.0f, 0}, {-500, 0}, {0, 375}},
    };
    for (const auto& c : cases) {
        Screen::Main().Resize(c.w, c.h);
        ExpectNear(Screen::WorldToCanvas(c.world), c.canvas, "world→canvas");
        ExpectNear(Screen::CanvasToWorld(c.canvas), c.world, "canvas→world");
        ExpectNear(Screen::Main().CanvasToPixel(c.canvas), c.pixel, "canvas→pixel");
        ExpectNear(Screen::Main().PixelToCanvas(c.pixel), c.canvas, "pixel→canvas");
        ExpectNear(Screen::Main().PixelToWorld(c.pixel), c.world, "pixel→world");
    }
    Screen::Main().Resize(2340, 1080);
    EXPECT_NEAR(Screen::Main().CanvasSize().x, 2340.0f / 1080.0f * 750.0f, 1e-2);
    EXPECT_FLOAT_EQ(Screen::Main().CanvasSize().y, 750);
    // Narrower than 4:3: never fewer than 1000 units across.
    for (const auto& [w, h] : {std::pair{760, 750}, std::pair{750, 750}, std::pair{600, 900}}) {
        Screen::Main().Resize(w, h);
        EXPECT_NEAR(Screen::Main().CanvasSize().x, 1000, 1e-2) << w << "x" << h;
        EXPECT_NEAR(Screen::Main().CanvasSize().y, 1000.0f * h / w, 1e-2) << w << "x" << h;
    }
}

TEST_F(SpaceTest, RectTransformsPlaceViewsInsideTheirParents) {
    // The root is the 1334 × 750 canvas, centred on the origin.
    View* panel = Root().CreateChild("panel");
    panel->Rect().SetSize({400, 200});
    panel->Rect().localPosition = {100, 0, 0};
    View* corner = panel->CreateChild("corner");
    corner->Rect().anchorMin = corner->Rect().anchorMax = {1, 1};  // top right of the panel
    corner->Rect().SetSize({20, 20});
    // The panel's centre is at (100, 0) and its top right corner is half its size away, (200,
    // 100), which gives (300, 100).
    ExpectNear(corner->LocalToCanvas().Apply({0, 0}), {300, 100}, "anchored corner");

    View* stretched = panel->CreateChild("stretched");
    stretched->Rect().Stretch();
    // With stretched anchors the offsets are insets from the parent's edges: 10 on each side turns
    // 400 × 200 into 380 × 180.
    stretched->Rect().offsetMin = {10, 10};
    stretched->Rect().offsetMax = {-10, -10};
    ExpectNear(stretched->Size(), {380, 180}, "stretched size");

    // Rotating and scaling the panel carries the children along.
    panel->Rect().localRotation = 90;
    panel->Rect().localScale = {2, 2};
    // The corner's offset (200, 100) is doubled to (400, 200), turned 90 degrees counterclockwise
    // to (-200, 400), then moved by the panel's (100, 0).
    ExpectNear(corner->LocalToCanvas().Apply({0, 0}), {100 - 200, 400}, "rotated corner");
    const Vec3 world = corner->WorldPosition();
    ExpectNear({world.x, world.y}, Screen::CanvasToWorld({-100, 400}), "world position");

    // SetWorldPosition is the inverse, whatever the parents do.
    corner->SetWorldPosition({1, 2, 7});
    ExpectNear(corner->WorldPosition().XY(), {1, 2}, "set world position");
    // Depth passes straight through here: the panel's z is 0 and its two-dimensional scale does
    // not touch z, so the local value equals the 7 asked for.
    EXPECT_FLOAT_EQ(corner->Rect().localPosition.z, 7);
}

TEST_F(SpaceTest, ViewHitsFollowRotationAndScale) {
    View* v = Root().CreateChild("v");
    v->Rect().SetSize({200, 50});
    v->Rect().localRotation = 90;
    // Turned by 90 degrees, the 200 × 50 view reaches 100 up and down but only 25 to each side.
    EXPECT_TRUE(v->ContainsCanvasPoint({0, 90}));
    EXPECT_FALSE(v->ContainsCanvasPoint({90, 0}));
    v->Rect().localScale = {0.5f, 0.5f};
    // At half scale the reach along y drops from 100 to 50, so 90 is now outside and 45 still
    // inside.
    EXPECT_FALSE(v->ContainsCanvasPoint({0, 90}));
    EXPECT_TRUE(v->ContainsCanvasPoint({0, 45}));
}

TEST(HitTest, RectanglesAndRotatedEllipses) {
    struct Case {
        bool ellipse;
        Vec2 center, size;
        float rotation;
        Vec2 point;
        bool inside;
    };
    // Sizes are full extents, so half of them is the reach from the centre. For the 4 × 2 ellipse
    // the point (1.5, 0.9) gives 0.75² + 0.9² = 1.37, above 1 and so outside. In the 45 degree
    // square, (0.9, 0.9) from the centre lies about 1.27 along a turned axis, past its reach of 1.
    // The 30 degree pair goes 2.5 along the long axis, whose reach is 3, then 2.5 along the short
    // one, whose reach is 1.
    const Case cases[] = {
        {false, {0, 0}, {4, 2}, 0, {1.9f, 0.9f}, true},
        {false, {0, 0}, {4, 2}, 0, {2.0f, 1.0f}, true},  // the edge counts
        {false, {0, 0}, {4, 2}, 0, {0, 1.1f}, false},
        {false, {0, 0}, {4, 2}, 90, {0, 1.9f}, true},  // turned upright
        {false, {0, 0}, {4, 2}, 90, {1.9f, 0}, false},
        {false, {10, 10}, {2, 2}, 45, {10, 11.4f}, true},  // a diamond reaches √2
        {false, {10, 10}, {2, 2}, 45, {10.9f, 10.9f}, false},
        {true, {0, 0}, {4, 2}, 0, {1.9f, 0}, true},
        {true, {0, 0}, {4, 2}, 0, {1.5f, 0.9f}, false},  // inside the box, outside the ellipse
        {true, {0, 0}, {4, 2}, 90, {0, 1.9f}, true},
        {true, {0, 0}, {4, 2}, 90, {1.9f, 0}, false},
        {true, {3, -2}, {6, 2}, 30, {3 + 2.5f * 0.8660254f, -2 + 2.5f * 0.5f}, true},
        {true, {3, -2}, {6, 2}, 30, {3 - 2.5f * 0.5f, -2 + 2.5f * 0.8660254f}, false},
        {true, {0, 0}, {0, 2}, 0, {0, 0}, false},  // a flat ellipse holds nothing
    };
    for (const auto& c : cases) {
        const bool got = c.ellipse ? HitTest::InEllipse(c.center, c.size, c.rotation, c.point)
                                   : HitTest::InRectangle(c.center, c.size, c.rotation, c.point);
        EXPECT_EQ(got, c.inside) << (c.ellipse ? "ellipse" : "rectangle") << " at (" << c.point.x
                                 << ", " << c.point.y << ") rotation " << c.rotation;
    }
}

}  // namespace
}  // namespace twinsight
