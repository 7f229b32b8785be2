#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/DemoScene.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScriptedInput.h"
#include "platform/engine/View.h"
#include "popups/PopupsManager.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

std::string Binary() {
    const char* dir = std::getenv("TS_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/twinsight";
}

// Runs the game with `arguments`; returns the exit status and the output.
int RunGame(const std::string& arguments, std::string* output = nullptr) {
    const std::string command = Binary() + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[256];
    std::string out;
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int status = pclose(pipe);
    if (output) *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HeadlessRun, VersionAndUsage) {
    std::string out;
    EXPECT_EQ(RunGame("--version", &out), 0);
    EXPECT_EQ(out, "1.0.0\n");
    EXPECT_EQ(RunGame("--frames nope"), 2);
}

TEST(HeadlessRun, SavesTheFrameAsked) {
    testing::TempDir dir;
    const auto shot = dir / "shot.png";
    ASSERT_EQ(RunGame("--headless --root " + (dir / "root").string() +
                      " --frames 12 --screenshot " + shot.string()),
              0);
    std::ifstream in(shot, std::ios::binary);
    std::string header(24, '\0');
    in.read(header.data(), 24);
    ASSERT_TRUE(in) << "no PNG written";
    EXPECT_EQ(header.substr(1, 3), "PNG");
    auto be32 = [&header](int at) {
        return (static_cast<unsigned char>(header[at]) << 24) |
               (static_cast<unsigned char>(header[at + 1]) << 16) |
               (static_cast<unsigned char>(header[at + 2]) << 8) |
               static_cast<unsigned char>(header[at + 3]);
    };
    EXPECT_EQ(be32(16), 1334);
    EXPECT_EQ(be32(20), 750);
    // A picture that cannot be written fails the run.
    EXPECT_EQ(RunGame("--headless --root " + (dir / "root").string() + " --frames 2 --screenshot " +
                      (dir / "missing" / "x.png").string()),
              1);
    // Without a screenshot nothing is drawn and the run still ends well.
    EXPECT_EQ(RunGame("--headless --root " + (dir / "root").string() + " --frames 3"), 0);
}

TEST(DemoScene, OpensAStackOfTwoPopupsAndItsButtonsWork) {
    Screen::Main().Resize(1334, 750);
    FrameLoop::Main().Reset();
    PopupsManager::RegisterComponents();
    DemoScene::Register();
    ASSERT_TRUE(Scenes::Main().LoadNow("Demo"));
    FrameLoop::Main().TickFrames(10);
    EXPECT_FALSE(PopupsManager::PopupShowed(PopupsManager::Type::PopupPreloader));
    EXPECT_TRUE(ScriptedInput::PressButton("Demo/Play"));
    FrameLoop::Main().TickFrames(30);
    View* layer = PopupsManager::Layer();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->ChildCount(), 2u);
    EXPECT_EQ(layer->Child(0)->Name(), "PopupPreloader");
    EXPECT_EQ(layer->Child(1)->Name(), "PopupRateUs");
    EXPECT_EQ(layer->Child(0)->Rect().offsetMin, (Vec2{1000, 0}));
    EXPECT_EQ(layer->Child(1)->Rect().offsetMin, (Vec2{0, 0}));
    FrameLoop::Main().Reset();
}

}  // namespace
}  // namespace twinsight
