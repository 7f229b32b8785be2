// Rounded panels, their shadows and dimmed backdrops at the window sizes of
// the three screen classes and a large tablet, read back pixel by pixel:
// inside a panel every pixel is the panel's colour, so no piece of it
// leaves a gap or lies twice. Set TS_PANEL_SHOTS to a folder to keep the
// pictures for a look.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/render/GameWindow.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

Image* Panel(View& parent, const std::string& name, Vec2 size, Vec2 pos, Color color, float radius,
             float shadow = 0) {
    View* v = parent.CreateChild(name);
    v->Rect().SetSize(size);
    v->Rect().localPosition = {pos.x, pos.y, 0};
    Image* image = v->AddComponent<Image>();
    image->color = color;
    image->cornerRadius = radius;
    image->shadow = shadow;
    return image;
}

// A panel-heavy screen: rows of rounded panels at fractional places and
// sizes, one translucent, a dimmed backdrop and a shadowed popup panel.
void BuildPanels(View& root) {
    View* screen = root.CreateChild("Panels");
    screen->Rect().Stretch();
    Panel(*screen, "Back", {3000, 2000}, {0, 0}, Color::Rgb(0x55A9FF), 0);
    for (int i = 0; i < 6; ++i)
        Panel(*screen, "Row" + std::to_string(i), {301.3f, 57.7f}, {-330.37f, 250.1f - i * 71.3f},
              Color::Rgb(0xF4F7FB), 18.6f);
    Panel(*screen, "Glass", {401.7f, 187.3f}, {260.33f, 190.7f}, Color::Rgb(0xFFFFFF, 0.6f), 30);
    // Translucent clouds and pills, nearly as round as they are high.
    Panel(*screen, "Cloud", {220, 121}, {-275, -240}, Color::Rgb(0xFFFFFF, 0.35f), 44);
    Panel(*screen, "Pill", {190.3f, 57.7f}, {-330.33f, 340.1f}, Color::Rgb(0xFFFFFF, 0.5f), 28.4f);
    Panel(*screen, "OpaquePill", {190.3f, 57.7f}, {200.7f, 340.3f}, Color::Rgb(0xF4F7FB), 28.4f);
    Panel(*screen, "Dim", {3000, 2000}, {0, 0}, Color{0, 0, 0, 0.6f}, 0);
    Image* popup =
        Panel(*screen, "Popup", {520.5f, 330.3f}, {120.13f, -120.7f}, Color::Rgb(0xC83C3C), 36, 10);
    Text* title = popup->GetView()->CreateChild("Title")->AddComponent<Text>();
    title->GetView()->Rect().SetSize({480, 80});
    title->SetText("Seamless at every size");
    title->fontSize = 36;
    Panel(*popup->GetView(), "Button", {200.4f, 70.2f}, {0.3f, -100.6f}, Color::Rgb(0x37B34A), 26);
}

class PanelSeamTest : public ::testing::TestWithParam<std::pair<int, int>> {
  protected:
    void TearDown() override {
        if (shot_) SDL_FreeSurface(shot_);
        FrameLoop::Main().Reset();
        window_.reset();
    }
    void Render() {
        const auto [w, h] = GetParam();
        FrameLoop::Main().Reset();
        window_ = GameWindow::OpenOffscreen(w, h);
        ASSERT_NE(window_, nullptr);
        Scenes::Main().RegisterBuilder("Panels", BuildPanels);
        ASSERT_TRUE(Scenes::Main().LoadNow("Panels"));
        FrameLoop::Main().Tick(1.0 / 60.0);
        window_->Render();
        std::string file = (dir_ / "panels.png").string();
        if (const char* keep = std::getenv("TS_PANEL_SHOTS"))
            file = std::string(keep) + "/panels-" + std::to_string(w) + "x" + std::to_string(h) +
                   ".png";
        ASSERT_TRUE(window_->SaveScreenshot(file));
        SDL_Surface* loaded = IMG_Load(file.c_str());
        ASSERT_NE(loaded, nullptr);
        shot_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
    }
    Uint32 Pixel(int x, int y) const {
        return static_cast<const Uint32*>(shot_->pixels)[y * (shot_->pitch / 4) + x] & 0xFFFFFF;
    }
    // Every pixel of the panel more than two pixels inside its rounded
    // outline, in the corners too, holds one colour; returns how many do not.
    int OddPixels(const char* path, float radius) {
        const View* v = Scenes::Main().Root()->Find(path);
        const Vec2 lo = Screen::Main().CanvasToPixel(v->LocalToCanvas().Apply(v->RectMin()));
        const Vec2 hi = Screen::Main().CanvasToPixel(v->LocalToCanvas().Apply(v->RectMax()));
        const float cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2;
        const float hx = std::fabs(hi.x - lo.x) / 2, hy = std::fabs(hi.y - lo.y) / 2;
        const float r = std::min({radius * Screen::Main().CanvasScale(), hx, hy});
        const Uint32 expected = Pixel(static_cast<int>(cx), static_cast<int>(cy));
        int odd = 0;
        for (int y = static_cast<int>(cy - hy); y <= static_cast<int>(cy + hy); ++y)
            for (int x = static_cast<int>(cx - hx); x <= static_cast<int>(cx + hx); ++x) {
                const float qx = std::fabs(x + 0.5f - cx) - (hx - r);
                const float qy = std::fabs(y + 0.5f - cy) - (hy - r);
                const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                const float outside =
                    std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
                if (outside < -2.0f) odd += Pixel(x, y) != expected ? 1 : 0;
            }
        return odd;
    }

    testing::TempDir dir_;
    std::unique_ptr<GameWindow> window_;
    SDL_Surface* shot_ = nullptr;
};

TEST_P(PanelSeamTest, PanelsHaveNoSeamsAndBackdropsNoBands) {
    Render();
    for (int i = 0; i < 6; ++i) {
        const std::string row = "Panels/Row" + std::to_string(i);
        EXPECT_EQ(OddPixels(row.c_str(), 18.6f), 0) << row;
    }
    EXPECT_EQ(OddPixels("Panels/Glass", 30), 0) << "a translucent panel is blended once";
    EXPECT_EQ(OddPixels("Panels/Cloud", 44), 0) << "translucent, corners included";
    EXPECT_EQ(OddPixels("Panels/Pill", 28.4f), 0) << "translucent pill";
    EXPECT_EQ(OddPixels("Panels/OpaquePill", 28.4f), 0) << "opaque pill";
    // The popup panel, but not its text and button.
    const View* popup = Scenes::Main().Root()->Find("Panels/Popup");
    const Vec2 corner =
        Screen::Main().CanvasToPixel(popup->LocalToCanvas().Apply(popup->RectMax()));
    const float r = 36 * Screen::Main().CanvasScale();
    for (int y = static_cast<int>(corner.y + 2); y < corner.y + r; ++y)
        EXPECT_EQ(Pixel(static_cast<int>(corner.x - r - 4), y), 0xC83C3Cu) << "top edge, row " << y;
    // The backdrop darkens the whole width evenly.
    const Uint32 left = Pixel(1, shot_->h - 2), right = Pixel(shot_->w - 2, shot_->h - 2);
    EXPECT_EQ(left, right);
}

INSTANTIATE_TEST_SUITE_P(ScreenClasses, PanelSeamTest,
                         ::testing::Values(std::make_pair(1024, 768), std::make_pair(1334, 750),
                                           std::make_pair(1624, 750), std::make_pair(2048, 1536),
                                           std::make_pair(1000, 563)));

}  // namespace
}  // namespace twinsight
