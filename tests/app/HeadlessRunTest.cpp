/*
 * Checks the game from outside and the demo scene from inside. Most tests start the real binary
 * through a shell and judge it by its exit status, its output and the size of the pictures it
 * writes, with a temporary folder as root wherever a run is meant to succeed in playing. The
 * status tells the cases apart: 0 for a good run, 1 for a run that failed on the way, 2 for
 * arguments or a script that could not be accepted. The last test starts no process; it loads the
 * scene here and steps the shared frame loop by hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "DemoScene.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScriptedInput.h"
#include "platform/engine/View.h"
#include "support/TempDir.h"
#include "ui/PopupsManager.h"

namespace twinsight {
namespace {

// Without TS_BINARY_DIR the binary is looked for in the current directory.
std::string Binary() {
    const char* dir = std::getenv("TS_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/twinsight";
}

// Runs the game with `arguments`; returns the exit status and the output.
int RunGame(const std::string& arguments, std::string* output = nullptr) {
    // Messages are dropped unless the caller asks for them with 2>&1.
    const bool keepErrors = arguments.find("2>&1") != std::string::npos;
    // The line goes through the shell as it is. That makes 2>&1 work inside `arguments`, but also
    // means a path containing a space would split in two.
    const std::string command = Binary() + " " + arguments + (keepErrors ? "" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[256];
    std::string out;
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // The pipe has been read to its end by now, so the child cannot hang on a full pipe while
    // pclose waits for it.
    const int status = pclose(pipe);
    if (output) *output = out;
    // A game ended by a signal gives -1, as does a failed popen, so a crash cannot pass for one of
    // the exit codes the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Width and height of a PNG file, from its header; {0, 0} when it is none.
std::pair<int, int> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string header(24, '\0');
    in.read(header.data(), 24);
    // A file shorter than 24 bytes puts the stream in a failed state and counts as no PNG, just
    // like a missing one.
    if (!in || header.substr(1, 3) != "PNG") return {0, 0};
    // Joins four bytes, highest first. The height 750 is stored as 00 00 02 EE: 2 * 256 + 238.
    // Without the casts, EE could be read as a signed char, -18, and spoil the result.
    auto be32 = [&header](int at) {
        return (static_cast<unsigned char>(header[at]) << 24) |
               (static_cast<unsigned char>(header[at + 1]) << 16) |
               (static_cast<unsigned char>(header[at + 2]) << 8) |
               static_cast<unsigned char>(header[at + 3]);
    };
    // Width and height are the first two fields of the header chunk, after 8 bytes of signature
    // and 8 of chunk length and type.
    return {be32(16), be32(20)};
}

TEST(HeadlessRun, VersionAndUsage) {
    std::string out;
    EXPECT_EQ(RunGame("--version", &out), 0);
    EXPECT_EQ(out, "1.0.0\n");
    // A frame count that is no number is refused as a usage error, hence 2 and not 1.
    EXPECT_EQ(RunGame("--frames nope"), 2);
}

TEST(HeadlessRun, SavesTheFrameAsked) {
    testing::TempDir dir;
    const auto shot = dir / "shot.png";
    ASSERT_EQ(RunGame("--headless --root " + (dir / "root").string() +
                      " --frames 12 --screenshot " + shot.string()),
              0);
    // No size was passed, so this also pins the default of 1334x750.
    EXPECT_EQ(PngSize(shot), std::make_pair(1334, 750));
    // A picture that cannot be written fails the run.
    EXPECT_EQ(RunGame("--headless --root " + (dir / "root").string() + " --frames 2 --screenshot " +
                      (dir / "missing" / "x.png").string()),
              1);
    // Without a screenshot nothing is drawn and the run still ends well.
    EXPECT_EQ(RunGame("--headless --root " + (dir / "root").string() + " --frames 3"), 0);
}

TEST(HeadlessRun, ScriptsPlayAtEveryScreenClassAndAFailingStepIsNamed) {
    testing::TempDir dir;
    const std::string common = "--headless --root " + (dir / "root").string();
    for (const auto& [w, h] :
         std::vector<std::pair<int, int>>{{1024, 768}, {1334, 750}, {1624, 750}, {2048, 1536}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        const auto shot = dir / (size + ".png");
        // The stream is a temporary that closes at the end of the statement, so the script is
        // fully on disk before the game starts. Each round overwrites it, because the screenshot
        // path changes with the size.
        std::ofstream(dir / "script.json")
            << R"([{"wait": 0.2}, {"key": "Escape"}, {"screenshot": ")" + shot.string() + "\"}]";
        EXPECT_EQ(
            RunGame(common + " --size " + size + " --script " + (dir / "script.json").string()), 0)
            << size;
        EXPECT_EQ(PngSize(shot), std::make_pair(w, h)) << size;
    }

    // The folder "no" is never created, so the wait passes and the screenshot fails. Steps are
    // counted from 1, which makes it step 2.
    std::ofstream(dir / "failing.json")
        << R"([{"wait": 0}, {"screenshot": ")" + (dir / "no" / "x.png").string() + "\"}]";
    std::string out;
    EXPECT_EQ(RunGame(common + " --script " + (dir / "failing.json").string() + " 2>&1", &out), 1);
    EXPECT_NE(out.find("failed at step 2 {\"screenshot\""), std::string::npos) << out;

    // The text stops in the middle of an object. A script that cannot be parsed gives 2, whereas
    // one that fails while playing gives 1.
    std::ofstream(dir / "broken.json") << R"([{"press": )";
    EXPECT_EQ(RunGame(common + " --script " + (dir / "broken.json").string() + " 2>&1", &out), 2);
    EXPECT_NE(out.find("is not valid JSON"), std::string::npos) << out;
}

// A simulated player signs in as a guest on a fresh root and plays its next
// matches through the real scenes: one line per match and a summary.
TEST(HeadlessRun, SimulatedPlayerPlaysMatchesAndSummarises) {
    testing::TempDir root;
    std::string output;
    ASSERT_EQ(
        RunGame("--headless --simulate 3 --policy fast --seed 2 --root " + root.path().string(),
                &output),
        0)
        << output;
    // The first match is the tutorial; a lost match is played again, so
    // the later game numbers depend on the outcomes.
    EXPECT_NE(output.find("match 1: game 0, "), std::string::npos) << output;
    // Only the start of each line is checked, up to the word "game", since the number after it is
    // not fixed.
    for (int n = 2; n <= 3; ++n)
        EXPECT_NE(output.find("match " + std::to_string(n) + ": game "), std::string::npos)
            << output;
    EXPECT_NE(output.find("summary: 3 matches (fast), win rate"), std::string::npos) << output;
    EXPECT_NE(output.find("mean points"), std::string::npos);
    std::string usage;
    // Three refusals: no matches to play, simulation without headless mode, and a policy name that
    // is not known.
    EXPECT_EQ(RunGame("--headless --simulate 0 2>&1", &usage), 2);
    EXPECT_EQ(RunGame("--simulate 2 2>&1", &usage), 2) << "needs --headless";
    EXPECT_EQ(RunGame("--headless --simulate 2 --policy reckless 2>&1", &usage), 2);
}

TEST(DemoScene, OpensAStackOfTwoPopupsAndItsButtonsWork) {
    Screen::Main().Resize(1334, 750);
    // The frame loop is shared by the whole process. It is reset here and again at the end, so
    // that no routine or tween passes from one test to another.
    FrameLoop::Main().Reset();
    DemoScene::Register();
    ASSERT_TRUE(Scenes::Main().LoadNow("Demo"));
    // The two ticks lie on either side of Start's half-second wait: after 10 frames no popup may
    // show, after 40 both must. With frames of 1/60 s that is about 0.17 s and 0.67 s.
    FrameLoop::Main().TickFrames(10);
    EXPECT_FALSE(PopupsManager::PopupShowed(PopupsManager::Type::PopupPreloader));
    EXPECT_TRUE(ScriptedInput::PressButton("Demo/Play"));
    FrameLoop::Main().TickFrames(30);
    View* layer = PopupsManager::Layer();
    ASSERT_NE(layer, nullptr);
    // Asserted, not just expected, because the lines below reach for both children by index.
    ASSERT_EQ(layer->ChildCount(), 2u);
    EXPECT_EQ(layer->Child(0)->Name(), "PopupPreloader");
    EXPECT_EQ(layer->Child(1)->Name(), "PopupRateUs");
    EXPECT_TRUE(layer->Child(0)->HiddenSelf()) << "the waiting popup is parked";
    EXPECT_EQ(layer->Child(1)->Rect().offsetMin, (Vec2{0, 0}));
    FrameLoop::Main().Reset();
}

}  // namespace
}  // namespace twinsight
