#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/engine/Button.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GroupAlpha.h"
#include "platform/engine/HoleMask.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScriptedInput.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/View.h"

namespace twinsight {
namespace {

using InputTest = testing::EngineTest;
using Phase = PointerEvent::Phase;

View* MakeButton(View& parent, const char* name, Vec2 pos, Vec2 size, int& clicks) {
    View* v = parent.CreateChild(name);
    v->Rect().SetSize(size);
    v->Rect().localPosition = {pos.x, pos.y, 0};
    v->AddComponent<Button>()->AddListener([&clicks] { ++clicks; });
    return v;
}

TEST_F(InputTest, ATapNearTheEdgeOfAWideButtonStillClicks) {
    // A 600-unit row: pressed, it shrinks to 564 units, but the release is
    // tested against the 600 units the finger hit.
    int clicks = 0;
    MakeButton(Root(), "row", {0, 0}, {600, 80}, clicks);
    for (const float x : {-295.0f, -285.0f, 285.0f, 295.0f}) {
        Input::Main().QueuePixel(1, Phase::Began, Screen::Main().CanvasToPixel({x, 30}));
        Tick();
        Input::Main().QueuePixel(1, Phase::Ended, Screen::Main().CanvasToPixel({x, 30}));
        Tick();
    }
    EXPECT_EQ(clicks, 4);
    // Released beyond the rectangle it hit: no click.
    Input::Main().QueuePixel(1, Phase::Began, Screen::Main().CanvasToPixel({295, 0}));
    Tick();
    Input::Main().QueuePixel(1, Phase::Ended, Screen::Main().CanvasToPixel({305, 0}));
    Tick();
    EXPECT_EQ(clicks, 4);
}

TEST_F(InputTest, HiddenFadedAndHoledViewsLetTapsThrough) {
    int below = 0, above = 0;
    MakeButton(Root(), "below", {0, 0}, {300, 300}, below);
    View* cover = Root().CreateChild("cover");
    cover->Rect().Stretch();
    cover->AddComponent<Image>();  // blocks the pointer
    MakeButton(*cover, "above", {-400, 0}, {100, 100}, above);
    auto tap = [](Vec2 canvas) {
        Input::Main().QueuePixel(1, Phase::Began, Screen::Main().CanvasToPixel(canvas));
        Input::Main().QueuePixel(1, Phase::Ended, Screen::Main().CanvasToPixel(canvas));
        Tick();
    };
    tap({0, 0});
    tap({-400, 0});
    EXPECT_EQ(below, 0) << "covered";
    EXPECT_EQ(above, 1);

    // A hole around the lower button: taps inside go through, outside not.
    auto* mask = cover->AddComponent<HoleMask>();
    mask->shape = HoleMask::Shape::Ellipse;
    View* hole = cover->CreateChild("Hole");
    hole->Rect().SetSize({200, 200});
    tap({0, 0});
    tap({90, 90});  // inside the box, outside the ellipse
    tap({-400, 0});
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 2);
    // Turned and moved with its view.
    hole->Rect().localRotation = 45;
    hole->Rect().SetSize({400, 40});
    tap({100, 100});
    tap({100, -100});
    EXPECT_EQ(below, 2);

    // A group that is not interactable, or faded out, takes nothing.
    mask->SetEnabled(false);
    auto* group = cover->AddComponent<GroupAlpha>();
    group->interactable = false;
    tap({0, 0});
    tap({-400, 0});
    EXPECT_EQ(below, 3);
    EXPECT_EQ(above, 2);
    group->interactable = true;
    group->alpha = 0;
    tap({0, 0});
    EXPECT_EQ(below, 4);
    group->alpha = 1;

    // A hidden view keeps running but takes no taps.
    cover->SetHidden(true);
    tap({0, 0});
    EXPECT_EQ(below, 5);
    EXPECT_TRUE(cover->Find("above")->HiddenInHierarchy());
}

TEST_F(InputTest, ATapOnAButtonClicksIt) {
    int clicks = 0;
    View* b = MakeButton(Root(), "b", {150, 75}, {150, 150}, clicks);  // world (2, 1), 2 × 2 units
    ScriptedInput::TapWorld({2.5f, 1.5f});
    Tick();
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(Input::Main().TouchCount(), 2u);
    EXPECT_TRUE(Input::Main().Touches()[0].overUI);
    EXPECT_NEAR(Input::Main().Touches()[0].world.x, 2.5f, 1e-4);

    // Pressed inside, released outside: no click, and the button is back to size.
    Input::Main().QueueWorld(1, Phase::Began, {2, 1});
    Tick();
    EXPECT_EQ(b->GetComponent<Button>()->GetState(), Button::State::Pressed);
    EXPECT_LT(b->Rect().localScale.x, 1.0f);
    Input::Main().QueueWorld(1, Phase::Ended, {5, 1});
    Tick();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->Rect().localScale, (Vec2{1, 1}));

    // A release that never came: the next press of that finger lets go first.
    Input::Main().QueueWorld(1, Phase::Began, {2, 1});
    Input::Main().QueueWorld(1, Phase::Began, {-5, -3});
    Tick();
    EXPECT_EQ(b->GetComponent<Button>()->GetState(), Button::State::Normal);
    EXPECT_EQ(b->Rect().localScale, (Vec2{1, 1}));
    Input::Main().QueueWorld(1, Phase::Ended, {-5, -3});
    Tick();
    EXPECT_EQ(clicks, 1);

    // A tap elsewhere is no UI tap.
    ScriptedInput::TapWorld({-5, -3});
    Tick();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Input::Main().Touches()[0].overUI);

    // Not interactable, or inactive: nothing.
    b->GetComponent<Button>()->interactable = false;
    ScriptedInput::TapWorld({2, 1});
    Tick();
    b->GetComponent<Button>()->interactable = true;
    b->SetActive(false);
    ScriptedInput::TapWorld({2, 1});
    Tick();
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, TheTopmostViewTakesThePointerAndImagesBlockIt) {
    int below = 0, above = 0;
    MakeButton(Root(), "below", {0, 0}, {300, 300}, below);
    // A dimmed layer drawn later covers the button: taps stop there.
    View* cover = Root().CreateChild("cover");
    cover->Rect().Stretch();
    Image* dim = cover->AddComponent<Image>();
    ScriptedInput::TapWorld({0, 0});
    Tick();
    EXPECT_EQ(below, 0);
    EXPECT_TRUE(Input::Main().Touches()[0].overUI);
    // A button inside the cover wins; its child picture passes the press up.
    View* top = MakeButton(*cover, "top", {0, 0}, {150, 150}, above);
    View* icon = top->CreateChild("icon");
    icon->AddComponent<Image>();
    ScriptedInput::TapWorld({0.5f, 0.5f});
    Tick();
    EXPECT_EQ(above, 1);
    // An image that lets the pointer through.
    dim->raycastTarget = false;
    ScriptedInput::TapWorld({1.5f, 1.5f});
    Tick();
    EXPECT_EQ(below, 1);
}

TEST_F(InputTest, AButtonHeldWhileADialogOpensOverItIsNotClicked) {
    int clicks = 0;
    MakeButton(Root(), "below", {0, 0}, {300, 300}, clicks);
    // Held across frames, the release is the press's own.
    Input::Main().QueueWorld(1, Phase::Began, {0, 0});
    Tick();
    Input::Main().QueueWorld(1, Phase::Ended, {0, 0});
    Tick();
    EXPECT_EQ(clicks, 1);
    // A dialog's dim arrives while the button is held: the release is the
    // dialog's, not the button's.
    Input::Main().QueueWorld(1, Phase::Began, {0, 0});
    Tick();
    View* dim = Root().CreateChild("dim");
    dim->Rect().Stretch();
    dim->AddComponent<Image>();
    Input::Main().QueueWorld(1, Phase::Ended, {0, 0});
    Tick();
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, SeveralFingersAreTrackedApart) {
    int left = 0, right = 0;
    MakeButton(Root(), "left", {-300, 0}, {150, 150}, left);
    MakeButton(Root(), "right", {300, 0}, {150, 150}, right);
    Input::Main().QueueWorld(1, Phase::Began, {-4, 0});
    Input::Main().QueueWorld(2, Phase::Began, {4, 0});
    Tick();
    EXPECT_EQ(Input::Main().PressedCount(), 2u);
    Input::Main().QueueWorld(2, Phase::Ended, {4, 0});
    Input::Main().QueueWorld(1, Phase::Ended, {4, 0});  // finger 1 slid off its button
    Tick();
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(Input::Main().PressedCount(), 0u);
}

TEST_F(InputTest, ADragOnAButtonScrollsTheListInstead) {
    View* list = Root().CreateChild("list");
    list->Rect().SetSize({400, 300});
    auto* scroll = list->AddComponent<ScrollView>();
    View* content = list->CreateChild("Content");
    int clicks = 0;
    for (int i = 0; i < 10; ++i) {
        View* row = MakeButton(*content, "row", {0, 0}, {380, 100}, clicks);
        (void)row;
    }
    scroll->RebuildLayout();
    EXPECT_FLOAT_EQ(content->Size().y, 10 * 100 + 9 * 10 + 2 * 10);
    EXPECT_FLOAT_EQ(scroll->ScrollRange(), 1110 - 300);
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 1.0f);
    ScriptedInput::SwipeWorld({0, -1}, {0, 1});  // drag up by 150 canvas units
    Tick();
    EXPECT_EQ(clicks, 0);
    // At least the 150 units dragged, then a short glide that comes to rest.
    EXPECT_LE(scroll->NormalizedPosition(), 1.0f - 150.0f / 810.0f + 1e-3f);
    FrameLoop::Main().TickFrames(120);
    const float rest = scroll->NormalizedPosition();
    Tick();
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), rest);
    EXPECT_GE(rest, 0.0f) << "the glide stops at the end of the list";
    EXPECT_LT(rest, 1.0f - 150.0f / 810.0f);
    scroll->SetNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content->Rect().localPosition.y, 810);
    // The first row is now scrolled out above the list: a tap there is not
    // for it, though its rectangle lies under the pointer.
    const Vec2 firstRow = content->Child(0)->LocalToCanvas().Apply({0, 0});
    ASSERT_GT(firstRow.y, 150.0f);
    ScriptedInput::TapWorld(Screen::CanvasToWorld(firstRow));
    Tick();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(Input::Main().Touches()[0].overUI);
    scroll->SetNormalizedPosition(5);  // clamped
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 1.0f);
}

TEST_F(InputTest, TheWheelScrollsTheListUnderThePointerOnly) {
    View* list = Root().CreateChild("list");
    list->Rect().SetSize({400, 300});
    auto* scroll = list->AddComponent<ScrollView>();
    View* content = list->CreateChild("Content");
    int clicks = 0;
    for (int i = 0; i < 10; ++i) MakeButton(*content, "row", {0, 0}, {380, 100}, clicks);
    scroll->RebuildLayout();
    const Vec2 middle = Screen::Main().WorldToPixel({0, 0});
    // Down over a row (a button inside the list) moves the list on; up
    // brings its start back, and no further.
    Input::Main().QueueWheel(-3, middle);
    Tick();
    EXPECT_LT(scroll->NormalizedPosition(), 1.0f);
    EXPECT_EQ(clicks, 0);
    const float down = scroll->NormalizedPosition();
    Input::Main().QueueWheel(1, middle);
    Tick();
    EXPECT_GT(scroll->NormalizedPosition(), down);
    Input::Main().QueueWheel(20, middle);
    Tick();
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 1.0f);
    // Beside the list, or under a dialog's dim over it, the list stays.
    Input::Main().QueueWheel(-3, Screen::Main().WorldToPixel({6, 0}));
    Tick();
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 1.0f);
    View* dim = Root().CreateChild("dim");
    dim->Rect().Stretch();
    dim->AddComponent<Image>();
    Input::Main().QueueWheel(-3, middle);
    Tick();
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 1.0f);
}

TEST_F(InputTest, ScriptedPressByPath) {
    int clicks = 0;
    View* panel = Root().CreateChild("Panel");
    MakeButton(*panel, "Ok", {5000, 0}, {10, 10}, clicks);  // off screen does not matter
    EXPECT_TRUE(ScriptedInput::PressButton("Panel/Ok"));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ScriptedInput::PressButton("Panel/Cancel"));
    EXPECT_FALSE(ScriptedInput::PressButton("Panel"));
}

// A popup's controller: wires its close button in Start, as popups do, and
// notes the order it was called in.
class WiredInStart : public Component {
  public:
    WiredInStart(int& clicks, std::vector<std::string>& calls) : clicks_(clicks), calls_(calls) {}
    void Awake() override { calls_.push_back("Awake"); }
    void OnEnable() override { calls_.push_back("OnEnable"); }
    void Start() override {
        calls_.push_back("Start");
        GetView()->Find("Close")->GetComponent<Button>()->AddListener([this] { ++clicks_; });
    }
    void Update() override {
        if (calls_.back() != "Update") calls_.push_back("Update");
    }

  private:
    int& clicks_;
    std::vector<std::string>& calls_;
};

View* OpenWiredPopup(View& root, int& clicks, std::vector<std::string>& calls, bool active) {
    View* popup = root.CreateChild("Popup");
    popup->SetActive(active);
    popup->Rect().SetSize({400, 300});
    View* close = popup->CreateChild("Close");
    close->Rect().SetSize({100, 100});
    close->AddComponent<Button>();
    popup->AddComponent<WiredInStart>(clicks, calls);
    return popup;
}

TEST_F(InputTest, APopupOpenedByAQueuedActionTakesATapInItsFirstFrame) {
    // Opened new, or woken (made once, hidden, shown again by the action).
    for (const bool woken : {false, true}) {
        SCOPED_TRACE(woken ? "woken" : "new");
        int clicks = 0;
        std::vector<std::string> calls;
        View* made = woken ? OpenWiredPopup(Root(), clicks, calls, false) : nullptr;
        Dispatcher::Main().Post([&] {
            if (made)
                made->SetActive(true);
            else
                OpenWiredPopup(Root(), clicks, calls, true);
        });
        Tick();  // the action runs late in this frame
        ScriptedInput::TapWorld({0, 0});
        Tick();
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(calls, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update"}));
        Root().Find("Popup")->SetActive(false);
        FrameLoop::Main().Reset();
    }
}

}  // namespace
}  // namespace twinsight
