// Texts drawn by an accelerated renderer (OpenGL in SDL's off-screen video
// driver, where the machine has it): a timer that counts down keeps every
// digit whole from one second to the next. Each second's text is drawn
// again, below, by a text that never showed anything else; the two must
// look the same.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/render/GameWindow.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

class AcceleratedTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the system's GL driver is not built for the sanitizers";
#endif
        FrameLoop::Main().Reset();
        // The tests' environment asks for the dummy driver, which has no GL.
        if (const char* driver = std::getenv("SDL_VIDEODRIVER")) driverBefore_ = driver;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window_ = GameWindow::OpenWindow("accelerated", 760, 750);
        if (!window_ || window_->IsSoftware()) {
            window_.reset();
            GTEST_SKIP() << "no accelerated renderer here";
        }
    }
    void TearDown() override {
        FrameLoop::Main().Reset();
        window_.reset();
        if (driverBefore_.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", driverBefore_.c_str(), 1);
    }
    // A few frames, the last one read back.
    SDL_Surface* Frame() {
        for (int frame = 0; frame < 5; ++frame) {
            FrameLoop::Main().Tick(1.0 / 60.0);
            window_->Render();
        }
        const std::string file = (dir_.path() / "frame.png").string();
        window_->CaptureNextFrame(file);
        FrameLoop::Main().Tick(1.0 / 60.0);
        window_->Render();
        EXPECT_TRUE(window_->LastCaptureOk());
        SDL_Surface* loaded = IMG_Load(file.c_str());
        if (!loaded) return nullptr;
        SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        return shot;
    }
    // A timer on a rounded plate, as the lives' panel of the map holds it.
    Text* Timer(View& root, const std::string& name, float y) {
        View* plate = root.CreateChild(name);
        plate->Rect().SetSize({236, 78});
        plate->Rect().localPosition = {0, y, 0};
        Image* plateImage = plate->AddComponent<Image>();
        plateImage->color = Color::Rgb(0xFFFFFF);
        plateImage->cornerRadius = 39;
        View* label = plate->CreateChild("Timer");
        label->Rect().SetSize({140, 60});
        label->Rect().localPosition = {30, 0, 0};
        Text* timer = label->AddComponent<Text>();
        timer->font = "Quicksand-Bold";
        timer->fontSize = 32;
        timer->color = Color::Rgb(0x2C3350);
        return timer;
    }

    testing::TempDir dir_;
    std::string driverBefore_;
    std::unique_ptr<GameWindow> window_;
};

TEST_F(AcceleratedTextTest, ACountingTimerKeepsItsLastDigitWhole) {
    View& root = *Scenes::Main().Root();
    View* sky = root.CreateChild("Sky");
    sky->Rect().SetSize({2000, 1000});
    sky->AddComponent<Image>()->color = Color::Rgb(0x8FC8FF);
    Text* timer = Timer(root, "Counting", 50);
    // 100 canvas units are 76 pixels on this screen: the copy lies whole
    // pixels below.
    constexpr int kBelow = 76;
    // Down from 27:29, narrower and wider by turns, as the lives' timer counts.
    for (int second = 29; second >= 10; --second) {
        const std::string text = "27:" + std::to_string(second);
        SCOPED_TRACE(text);
        timer->SetText(text);
        Text* fresh = Timer(root, "Fresh" + text, -50);
        fresh->SetText(text);
        SDL_Surface* shot = Frame();
        ASSERT_NE(shot, nullptr);
        // The plates' rows and columns: 180 by 60 pixels around the timers.
        const auto* px = static_cast<const Uint32*>(shot->pixels);
        const int stride = shot->pitch / 4;
        int differing = 0;
        for (int y = 375 - 38 - 25; y < 375 - 38 + 25; ++y)
            for (int x = 380 - 90; x < 380 + 90; ++x) {
                const int a = (px[y * stride + x] >> 8) & 0xFF;
                const int b = (px[(y + kBelow) * stride + x] >> 8) & 0xFF;
                differing += std::abs(a - b) > 40;
            }
        SDL_FreeSurface(shot);
        EXPECT_EQ(differing, 0) << "pixels where the counting timer differs from a fresh one";
        fresh->GetView()->Parent()->SetActive(false);
    }
}

}  // namespace
}  // namespace twinsight
