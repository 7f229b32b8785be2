/*
 * Drives a scripted player through code-built scenes on an offscreen window and checks what the
 * scripts did, how failing steps are reported, and that malformed scripts are refused. The fixture
 * registers two scenes whose buttons count clicks into its own fields; a script is JSON that plays
 * against the current scene, and the counters, recorded keys and saved picture are then compared.
 * Frame loop, scenes, input and clock are process-wide objects, so the fixture resets the loop
 * before and after each test. The pacing and parsing tests use the script runner directly, without
 * a window or scene.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/engine/Button.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/View.h"
#include "platform/render/GameWindow.h"
#include "platform/render/HeadlessScript.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

// Remembers the keys pressed while it runs.
struct KeyProbe : Component {
    std::vector<std::string> keys;
    void Update() override {
        // Appends on every frame without removing repeats, so the walk-through's expectation of
        // exactly one "Escape" also proves that a key step is seen by a single Update.
        for (const auto& k : Input::Main().Keys()) keys.push_back(k);
    }
};

// Shows its view one second after the scene started.
struct ShowLater : Component {
    // Must be set before scene time reaches one second, because Update then dereferences it
    // unchecked.
    View* target = nullptr;
    void Update() override {
        if (GameTime::Main().Time() >= 1.0) target->SetActive(true);
    }
};

// The listener keeps the raw `clicks` pointer, so the counter has to outlive the button; the
// fixture passes its own fields.
View* MakeButton(View& parent, const char* name, Vec2 pos, int* clicks) {
    View* v = parent.CreateChild(name);
    v->Rect().SetSize({200, 80});
    v->Rect().localPosition = {pos.x, pos.y, 0};
    v->AddComponent<Image>();
    v->AddComponent<Button>()->AddListener([clicks] { ++*clicks; });
    return v;
}

// Two code-built scenes: "Start" with a button that loads "Next", "Next"
// with a button that shows up after a second, one under a panel, one
// disabled, and a plain tap target.
class ScriptRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FrameLoop::Main().Reset();
        window_ = GameWindow::OpenOffscreen(1024, 768);
        ASSERT_NE(window_, nullptr);
        // The builders capture this fixture, so they are registered anew for each test to bind the
        // scenes to its counters. "Play" ends up with two listeners, one counting the click and
        // one requesting the next scene.
        Scenes::Main().RegisterBuilder("Start", [this](View& root) {
            MakeButton(root, "Play", {0, 0}, &plays_)->GetComponent<Button>()->AddListener([] {
                Scenes::Main().Load("Next");
            });
        });
        Scenes::Main().RegisterBuilder("Next", [this](View& root) {
            View* side = root.CreateChild("Side");
            side->Rect().Stretch();
            View* later = MakeButton(*side, "Later", {-300, 200}, &laters_);
            later->SetActive(false);
            root.AddComponent<ShowLater>()->target = later;
            // Stays null until "Next" is built, and points to a component that the scene's root
            // holds.
            keys_ = root.AddComponent<KeyProbe>();
            MakeButton(root, "Covered", {0, 0}, &covered_);
            // Created after "Covered" and around the same centre: 400 × 200 units hide the 200 ×
            // 80 button completely. It has an image but no button, so a picture alone is enough to
            // block a press.
            View* panel = root.CreateChild("Panel");
            panel->Rect().SetSize({400, 200});
            panel->AddComponent<Image>();
            MakeButton(root, "Off", {300, 200}, &offs_)->GetComponent<Button>()->interactable =
                false;
            MakeButton(root, "Corner", {-400, -300}, &corners_);
            // Shares its counter with "Off", since neither may ever be clicked and one zero check
            // serves both.
            MakeButton(root, "Waiting", {400, -300}, &offs_)->SetHidden(true);
        });
        ASSERT_TRUE(Scenes::Main().LoadNow("Start"));
    }
    void TearDown() override {
        FrameLoop::Main().Reset();
        window_.reset();
    }
    bool Play(const nlohmann::json& script, std::string& failure) {
        return HeadlessScript::Play(script, *window_, failure, false);
    }

    testing::TempDir dir_;
    std::unique_ptr<GameWindow> window_;
    int plays_ = 0, laters_ = 0, covered_ = 0, offs_ = 0, corners_ = 0;
    KeyProbe* keys_ = nullptr;
};

TEST_F(ScriptRunnerTest, WalksTheScreensAsAPlayerWould) {
    const std::string shot = (dir_ / "next.png").string();
    // "Later" is inactive until scene time 1.0, so its press has to wait; the following 0.5 s wait
    // explains the expected time of at least 1.5. The tap names no view: it lands on the centre of
    // "Corner", which spans -500 to -300 across and -340 to -260 in height.
    const nlohmann::json script = nlohmann::json::parse(R"([
        {"press": "Play"}, {"until": "Next"}, {"press": "Side/Later"},
        {"key": "Escape"}, {"tap": [-400, -300]}, {"wait": 0.5},
        {"screenshot": ")" + shot + R"("}])");
    std::string failure;
    ASSERT_TRUE(Play(script, failure)) << failure;
    EXPECT_EQ(plays_, 1);
    EXPECT_EQ(laters_, 1) << "the press waited for the button to show";
    EXPECT_GE(GameTime::Main().Time(), 1.5);
    EXPECT_EQ(corners_, 1);
    ASSERT_NE(keys_, nullptr);
    EXPECT_EQ(keys_->keys, std::vector<std::string>{"Escape"});
    // The canvas of a 4:3 screen is 1000 × 750 units; the picture is the frame's.
    EXPECT_NEAR(Screen::Main().CanvasSize().x, 1000, 0.01);
    EXPECT_NEAR(Screen::Main().CanvasSize().y, 750, 0.01);
    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 1024);
    EXPECT_EQ(png->h, 768);
    SDL_FreeSurface(png);
}

TEST_F(ScriptRunnerTest, AFailingStepIsNamedWithItsReason) {
    std::string failure;
    // All cases below run in this one "Next" scene, with no reset between them; 1.1 s takes it
    // past the moment "Later" appears.
    ASSERT_TRUE(Play(R"([{"press": "Play"}, {"until": "Next"}, {"wait": 1.1}])"_json, failure))
        << failure;
    // Steps are counted from 1, so the passing zero wait makes the covered press step 2. Messages
    // are matched as substrings, which lets the screenshot case leave out its varying path.
    const std::vector<std::pair<nlohmann::json, std::string>> cases = {
        {R"([{"wait": 0}, {"press": "Covered"}])"_json,
         R"(step 2 {"press":"Covered"}: no visible, enabled view within 10 s ("Covered": it is covered by Panel))"},
        {R"([{"press": "Off"}])"_json,
         R"(step 1 {"press":"Off"}: no visible, enabled view within 10 s ("Off": its button is not interactable))"},
        {R"([{"press": "Waiting"}])"_json,
         R"(step 1 {"press":"Waiting"}: no visible, enabled view within 10 s ("Waiting": it is hidden (a popup waiting under another)))"},
        {R"([{"press": "Nowhere"}])"_json,
         R"(step 1 {"press":"Nowhere"}: no visible, enabled view within 10 s (there is no view named "Nowhere"))"},
        {R"([{"until": "Elsewhere"}])"_json,
         R"(step 1 {"until":"Elsewhere"}: the scene is still "Next" after 30 s)"},
        {nlohmann::json::array({{{"screenshot", (dir_ / "no" / "x.png").string()}}}),
         "no picture could be saved to"},
    };
    for (const auto& [script, message] : cases) {
        EXPECT_FALSE(Play(script, failure)) << script;
        EXPECT_NE(failure.find(message), std::string::npos) << failure;
    }
    // A refused press must not reach the button's listener either.
    EXPECT_EQ(covered_ + offs_, 0);
}

// Paced to the wall clock, a frame's spare time takes answers as they
// arrive: a chain of requests, each issued by the answer of the one before
// (the loading chain's configuration reads), is not held to one link per
// frame.
TEST(ScriptPacing, AChainOfAnswersRunsThroughBetweenFrames) {
    constexpr int kLinks = 12;
    int answered = 0;
    std::vector<std::thread> workers;
    // Each answer starts the next request until the twelfth, where 12 < 12 ends the chain. Worker
    // threads only post; the counter and the thread list are changed without a lock inside posted
    // callbacks, so these must run on the test's own thread.
    std::function<void()> request = [&] {
        workers.emplace_back([&] {
            Dispatcher::Main().Post([&] {
                if (++answered < kLinks) request();
            });
        });
    };
    int frames = 0;
    ScriptRunner::Hooks hooks;
    hooks.frame = [&](double) {
        ++frames;
        Dispatcher::Main().RunPending();
        return true;
    };
    std::vector<ScriptRunner::Step> steps;
    std::string failure;
    // Parsed before the first request, because a fatal assertion returns at once and destroying a
    // thread that is still joinable would terminate the program.
    ASSERT_TRUE(ScriptRunner::Parse(nlohmann::json::parse(R"([{"wait": 0.05}])"), steps, failure));
    request();
    EXPECT_TRUE(ScriptRunner::Run(steps, hooks, failure)) << failure;
    // Both checks are needed: fewer than 12 frames means little unless all 12 answers also
    // arrived.
    EXPECT_LT(frames, kLinks);
    EXPECT_EQ(answered, kLinks);
    for (auto& w : workers) w.join();
}

TEST(ScriptParse, BadStepsAreRefusedBeforeAnythingRuns) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"press": "Play"})", "a script is a JSON list of steps"},
        {R"([{"press": "Play"}, {"jump": 3}])",
         R"(step 2 {"jump":3}: unknown step "jump" (press, tap, key, wait, until, screenshot))"},
        {R"([{"press": ""}])", R"(step 1 {"press":""}: "press" needs a text)"},
        {R"([{"tap": [1]}])", R"(step 1 {"tap":[1]}: "tap" needs [x, y] in canvas units)"},
        {R"([{"wait": -1}])", R"(step 1 {"wait":-1}: "wait" needs seconds from 0 to 3600)"},
        {R"([{"wait": 1, "key": "A"}])", "a step is an object with one key"},
    };
    // Every text is valid JSON, so the refusal comes from the step rules. In the "jump" case a
    // good first step does not save the script: one bad step fails the whole parse.
    for (const auto& [text, message] : cases) {
        std::vector<ScriptRunner::Step> steps;
        std::string error;
        EXPECT_FALSE(ScriptRunner::Parse(nlohmann::json::parse(text), steps, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace twinsight
