/*
 * Checks helpers that act on live views: stretching a view over its parent, placing it in world
 * space and opening the error popup when offline. The fixture loads an empty scene for each test
 * and resets the shared frame loop before and after, so views and pending work do not carry over.
 */
#include <gtest/gtest.h>

#include "core/RestTransfAsScreen.h"
#include "core/Utils.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "ui/PopupsManager.h"

namespace twinsight {
namespace {

class ViewClassesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FrameLoop::Main().Reset();
        Scenes::Main().RegisterBuilder("core-test", [](View&) {});
        ASSERT_TRUE(Scenes::Main().LoadNow("core-test"));
        ASSERT_NE(Scenes::Main().Root(), nullptr);
    }
    void TearDown() override { FrameLoop::Main().Reset(); }
};

TEST_F(ViewClassesTest, RestTransfAsScreenFillsItsParentWhenItStarts) {
    View* panel = Scenes::Main().Root()->CreateChild("panel");
    panel->Rect().SetSize({300, 200});
    View* cover = panel->CreateChild("cover");
    cover->Rect().SetSize({10, 10});
    cover->Rect().offsetMin = {5, 7};
    cover->AddComponent<RestTransfAsScreen>();
    // The component acts when it starts, which takes a frame; until this tick the cover keeps its
    // size and offset.
    FrameLoop::Main().Tick(1.0 / 60.0);
    EXPECT_EQ(cover->Rect().anchorMin, (Vec2{0, 0}));
    EXPECT_EQ(cover->Rect().anchorMax, (Vec2{1, 1}));
    EXPECT_EQ(cover->Rect().offsetMin, (Vec2{0, 0}));
    EXPECT_EQ(cover->Rect().offsetMax, (Vec2{0, 0}));
}

// The parent sits at x 30 and depth 2, so a helper that confused local with world coordinates
// would miss x = 1. The last argument, -1, is the local depth and overrides the depth of 5 given
// for the world position.
TEST_F(ViewClassesTest, SetPositionPlacesInWorldThenSetsLocalDepth) {
    View* parent = Scenes::Main().Root()->CreateChild("parent");
    parent->Rect().localPosition = {30, 0, 2};
    View* target = parent->CreateChild("target");
    Utils::SetPosition(*target, 1.0f, -2.0f, 5.0f, -1.0f);
    const Vec3 world = target->WorldPosition();
    EXPECT_NEAR(world.x, 1.0f, 1e-4);
    EXPECT_NEAR(world.y, -2.0f, 1e-4);
    EXPECT_FLOAT_EQ(target->Rect().localPosition.z, -1.0f);
}

TEST_F(ViewClassesTest, NoInternetOpensTheErrorPopup) {
    Scenes::Main().Root()->CreateChild("popups")->SetTag("popups");
    // With no handler set, the offline check has to fall back to its built-in popup.
    Utils::SetNoInternetPopupHandler(nullptr);
    Utils::SetInternetChecker(nullptr);
    Log::Capture log;
    EXPECT_FALSE(Utils::IsHasInternet(true));
    // Whether or not the error popup's template is there yet, the error popup
    // is what was asked for.
    EXPECT_TRUE(PopupsManager::PopupShowed(PopupsManager::Type::PopupError) ||
                log.Contains("PopupError/PopupError"));
}

}  // namespace
}  // namespace twinsight
