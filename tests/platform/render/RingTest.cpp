// An image drawn as a progress ring, set up from template properties:
// the arc covers its share of the turn clockwise from its start angle and
// nothing else. Set TS_PANEL_SHOTS to a folder to keep the picture.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/View.h"
#include "platform/render/GameWindow.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

void BuildRing(View& root) {
    View* back = root.CreateChild("Back");
    back->Rect().Stretch();
    back->AddComponent<Image>()->color = Color::Rgb(0x203060);
    View* ring = back->CreateChild("Ring");
    ring->Rect().SetSize({200, 200});
    std::string error;
    ASSERT_TRUE(ring->AddComponent<Image>()->Configure(
        nlohmann::json::parse(
            R"({"color": "#FFC83D", "ringThickness": 20, "ringStart": 90, "ringFill": 0.5})"),
        error))
        << error;
}

TEST(RingTest, AnArcFillsItsShareClockwiseFromItsStart) {
    FrameLoop::Main().Reset();
    auto window = GameWindow::OpenOffscreen(1334, 750);
    ASSERT_NE(window, nullptr);
    Scenes::Main().RegisterBuilder("Ring", BuildRing);
    ASSERT_TRUE(Scenes::Main().LoadNow("Ring"));
    FrameLoop::Main().Tick(1.0 / 60.0);
    window->Render();
    testing::TempDir dir;
    std::string file = (dir / "ring.png").string();
    if (const char* keep = std::getenv("TS_PANEL_SHOTS")) file = std::string(keep) + "/ring.png";
    ASSERT_TRUE(window->SaveScreenshot(file));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    // The pixel at `degrees` clockwise from straight up, `radius` units out.
    const auto at = [&](float degrees, float radius) {
        const float a = degrees * 3.14159265f / 180.0f;
        const Vec2 p = Screen::Main().CanvasToPixel({std::sin(a) * radius, std::cos(a) * radius});
        return static_cast<const Uint32*>(shot->pixels)[static_cast<int>(p.y) * (shot->pitch / 4) +
                                                        static_cast<int>(p.x)] &
               0xFFFFFF;
    };
    // From 90° (right) round by half a turn to 270° (left), through the bottom.
    for (const float deg : {95.0f, 135.0f, 180.0f, 225.0f, 265.0f})
        EXPECT_EQ(at(deg, 90), 0xFFC83Du) << deg << "°";
    for (const float deg : {0.0f, 45.0f, 300.0f})
        EXPECT_EQ(at(deg, 90), 0x203060u) << deg << "° lies outside the arc";
    EXPECT_EQ(at(180, 70), 0x203060u) << "inside the ring";
    EXPECT_EQ(at(180, 110), 0x203060u) << "outside the ring";
    SDL_FreeSurface(shot);
    FrameLoop::Main().Reset();
}

}  // namespace
}  // namespace twinsight
