/*
 * Exercises the stacking rules of the popup layer: which popup is on screen, where the others
 * wait, when a removal takes effect and how types map to names and template paths. Most popups are
 * probes built from small templates in a temporary folder, placed on a layer that the fixture
 * creates. Tests show and remove popups, advance the frame loop by hand and then read rects and
 * hidden flags. Removal completes only during a tick, so the ticks between the steps are part of
 * what is checked.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Image.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "platform/services/ResourcePaths.h"
#include "support/TempDir.h"
#include "ui/PopupBase.h"
#include "ui/PopupPreloader.h"
#include "ui/PopupsManager.h"

namespace twinsight {
namespace {

using Type = PopupsManager::Type;

// Remembers its payload and when it first started, so tests can see the
// order of Init and the start hook.
struct ProbePopup : PopupBase {
    std::string TypeName() const override { return "ProbePopup"; }
    nlohmann::json data;
    // Copy of started taken inside Init, so it stays false when Init comes before the start hook.
    bool startedBeforeInit = false;
    bool started = false;
    int counter = 0;
    void Init(const nlohmann::json& d) override {
        data = d;
        startedBeforeInit = started;
    }
    // The override replaces the base hook, so it has to call it or the base's own start work would
    // be skipped.
    void Start() override {
        PopupBase::Start();
        started = true;
    }
    // Counts updates, which lets a test prove that a popup off screen still runs.
    void Update() override { ++counter; }
};

// A scene with a popup layer, and popup templates of a few types in a
// temporary resource folder.
class PopupsTest : public ::testing::Test {
  protected:
    // The screen, frame loop, templates and resources are shared by the whole process, so each
    // test sets them afresh before it builds its layer.
    void SetUp() override {
        Screen::Main().Resize(1334, 750);
        FrameLoop::Main().Reset();
        Templates::Main().Register("ProbePopup", [] { return std::make_unique<ProbePopup>(); });
        // Each in the folder of its feature, as the game's own lie.
        Write("ui", "PopupError");
        Write("shop", "PopupShop");
        // No template is written for PopupPreloader; the test that opens it gets the game's own
        // through the roots already present.
        Write("settings", "PopupSettings");
        Resources::Main().AddRoot(dir_.path());
        // Cached templates outlive a test, so one loaded earlier from another root could otherwise
        // be used in place of the files just written.
        Templates::Main().ClearCache();
        layer_ = Scenes::Main().Root()->CreateChild("Popups");
        layer_->SetTag("popups");
        // The layer follows the size of its parent, so popups stretched over it change width with
        // the screen.
        layer_->Rect().Stretch();
    }
    // The temporary folder goes away with the fixture, so neither the resource roots nor the
    // template cache may keep referring to it.
    void TearDown() override {
        FrameLoop::Main().Reset();
        Resources::Main().ResetRoots();
        Templates::Main().ClearCache();
    }
    // Creates Prefabs/feature/name/name.json, for example Prefabs/shop/PopupShop/PopupShop.json,
    // the layout that GetUrl returns. The red image makes the later dimming visible, and the panel
    // of 300 by 200 shows that sizes survive parking. The root is called Probe in the JSON, so a
    // view named after its type got that name when it was shown.
    void Write(const std::string& feature, const std::string& name) {
        const auto folder = dir_.path() / "Prefabs" / feature / name;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (name + ".json")) << R"({"name": "Probe", "rect": {"stretch": true},
            "components": [{"type": "Image", "color": "#FF0000"}, {"type": "ProbePopup"}],
            "children": [{"name": "Panel", "rect": {"size": [300, 200]}}]})";
    }
    // With a stretched rect, zero offsets on both corners mean that the popup covers its parent
    // exactly.
    static bool OnScreen(View* v) {
        return v->Rect().offsetMin == Vec2{0, 0} && v->Rect().offsetMax == Vec2{0, 0} &&
               !v->HiddenSelf();
    }
    // Hidden, its size kept, and wholly to the right of the canvas.
    static bool Parked(View* v) {
        const float left = v->LocalToCanvas().Apply(v->RectMin()).x;
        // Equal offsets are a pure shift, which leaves a stretched rect's size alone. The canvas
        // has its origin in the middle: one 1000 units wide ends at x = 500, so a popup that fills
        // it, with its left edge at -500, must move right by at least 1000.
        return v->HiddenSelf() && v->Rect().offsetMin == v->Rect().offsetMax &&
               v->Rect().offsetMin.y == 0 && left >= Screen::Main().CanvasSize().x / 2;
    }
    // One call is one frame, however long: Tick(0.25) is a single step of a quarter second, not
    // fifteen short ones.
    static void Tick(double dt = 1.0 / 60.0) { FrameLoop::Main().Tick(dt); }

    testing::TempDir dir_;
    // A child of the scene's root, not owned by the fixture; it dangles once a test destroys it or
    // changes the scene.
    View* layer_ = nullptr;
};

TEST_F(PopupsTest, OnlyTheNewestPopupIsOnScreenAndTheOlderComesBackAsItWas) {
    View* a = PopupsManager::ShowPopup(Type::PopupSettings);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "PopupSettings");
    EXPECT_EQ(a->Parent(), layer_);
    EXPECT_TRUE(OnScreen(a));
    Tick();
    auto* probeA = a->GetComponent<ProbePopup>();
    // Read after a full tick, so the later comparison counts only updates made while parked.
    const int countBefore = probeA->counter;

    View* b = PopupsManager::ShowPopup(Type::PopupShop, {{"type", "Booster"}, {"price", 30}});
    EXPECT_TRUE(Parked(a));
    EXPECT_TRUE(OnScreen(b));
    Tick();
    EXPECT_GT(probeA->counter, countBefore) << "a parked popup keeps running";

    PopupsManager::RemovePopup(b, 0);
    EXPECT_TRUE(OnScreen(b)) << "removal waits for the end of the frame";
    // This one tick both destroys the removed popup and brings the older one back.
    Tick();
    EXPECT_FALSE(PopupsManager::PopupShowed(Type::PopupShop));
    EXPECT_EQ(layer_->ChildCount(), 1u);
    EXPECT_EQ(layer_->Child(0), a);
    EXPECT_TRUE(OnScreen(a));
    EXPECT_EQ(a->Find("Panel")->Size(), (Vec2{300, 200}));
}

// The shapes run from 4:3 (1024x768) to 3.2:1 (2400x750); a shift that suffices on a narrow canvas
// could leave part of the popup visible on a wide one.
TEST_F(PopupsTest, AParkedPopupIsWhollyOffScreenOnEveryCanvasWidth) {
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{
             {1024, 768}, {1334, 750}, {1624, 750}, {2048, 1536}, {2400, 750}}) {
        Screen::Main().Resize(w, h);
        Tick();  // the canvas follows the screen
        View* a = PopupsManager::ShowPopup(Type::PopupSettings);
        View* b = PopupsManager::ShowPopup(Type::PopupShop);
        EXPECT_TRUE(Parked(a)) << w << "x" << h;
        EXPECT_TRUE(OnScreen(b));
        // Both popups stretch over the same layer, so their widths agree unless parking resized
        // one.
        EXPECT_NEAR(a->Size().x, b->Size().x, 0.01) << "parking keeps the size";
        PopupsManager::RemovePopup(b, 0);
        Tick();
        EXPECT_TRUE(OnScreen(a));
        // Both types must be gone before the next size, or showing them again would be refused.
        PopupsManager::RemovePopup(a, 0);
        Tick();
    }
}

TEST_F(PopupsTest, InitGetsThePayloadBeforeTheStartHookDimsTheBackdrop) {
    View* p = PopupsManager::ShowPopup(Type::PopupShop, {{"type", "Fail"}, {"price", 120}});
    auto* probe = p->GetComponent<ProbePopup>();
    EXPECT_EQ(probe->data["type"], "Fail");
    EXPECT_EQ(probe->data["price"], 120);
    EXPECT_FALSE(probe->startedBeforeInit);
    // Still the template's red: showing the popup has run Init, but the start hook waits for the
    // first tick.
    EXPECT_EQ(p->GetComponent<Image>()->color, (Color{1, 0, 0, 1}));
    Tick();
    EXPECT_TRUE(probe->started);
    EXPECT_EQ(p->GetComponent<Image>()->color, (Color{0, 0, 0, 0.95f}));

    View* none = PopupsManager::ShowPopup(Type::PopupSettings);
    EXPECT_TRUE(none->GetComponent<ProbePopup>()->data.is_null());
}

TEST_F(PopupsTest, DelayedRemovalKeepsThePopupOnScreenUntilItIsGone) {
    View* a = PopupsManager::ShowPopup(Type::PopupSettings);
    View* b = PopupsManager::ShowPopup(Type::PopupError, {{"type", "NoInternet"}});
    PopupsManager::RemovePopup(b, 0.5f);
    // Half of the delay has passed, so b still counts as the top popup and a stays parked.
    Tick(0.25);
    EXPECT_TRUE(OnScreen(b));
    EXPECT_TRUE(Parked(a));
    EXPECT_TRUE(PopupsManager::PopupShowed(Type::PopupError));

    // Opened meanwhile: on top at once.
    View* c = PopupsManager::ShowPopup(Type::PopupShop);
    EXPECT_TRUE(OnScreen(c));
    EXPECT_TRUE(Parked(b));
    // The steps add up to the full 0.5 s. The countdown went on while b was parked, and c stays on
    // top when b goes.
    Tick(0.25);
    EXPECT_FALSE(PopupsManager::PopupShowed(Type::PopupError));
    EXPECT_TRUE(OnScreen(c));
    EXPECT_TRUE(Parked(a));
}

// The layer holds a type once: a second popup of a type that is up (also
// one being removed) is refused and changes nothing; once the first is
// gone the type opens again.
TEST_F(PopupsTest, ATypeIsOnTheLayerOnceAndRemovingByTypeClosesIt) {
    PopupsManager::RemovePopup(Type::PopupPreloader, 0);  // none open: nothing happens
    Tick();
    View* s1 = PopupsManager::ShowPopup(Type::PopupPreloader);
    View* other = PopupsManager::ShowPopup(Type::PopupSettings);
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(PopupsManager::ShowPopup(Type::PopupPreloader), nullptr);
    // The two popups already open; the refused call has left no view behind.
    EXPECT_EQ(layer_->ChildCount(), 2u);
    EXPECT_TRUE(OnScreen(other)) << "the refusal leaves the order as it was";
    EXPECT_NE(s1->GetComponent<PopupPreloader>()->spinner, nullptr);
    PopupsManager::RemovePopup(other, 1.0f);
    EXPECT_EQ(PopupsManager::ShowPopup(Type::PopupSettings), nullptr) << "while being removed";
    PopupsManager::RemovePopup(Type::PopupPreloader, 0);
    // A frame of 1/60 s completes the immediate removal but not the one of 1 s pending on the
    // settings popup, which is therefore the child that remains.
    Tick();
    EXPECT_FALSE(PopupsManager::PopupShowed(Type::PopupPreloader));
    ASSERT_EQ(layer_->ChildCount(), 1u);
    EXPECT_EQ(layer_->Child(0), other);
    EXPECT_TRUE(OnScreen(other));
    EXPECT_NE(PopupsManager::ShowPopup(Type::PopupPreloader), nullptr);
}

TEST_F(PopupsTest, PopupShowedFromShowUntilDestroyedAndOtherChildrenAreParkedToo) {
    // A child without a popup component: it is parked like the others but does not count as a
    // popup.
    View* note = layer_->CreateChild("NotAPopup");
    EXPECT_FALSE(PopupsManager::AnyPopupShowed()) << "a plain child is no popup";
    View* e = PopupsManager::ShowPopup(Type::PopupError, {{"type", "NoInternet"}});
    EXPECT_TRUE(PopupsManager::PopupShowed(Type::PopupError));
    EXPECT_TRUE(PopupsManager::AnyPopupShowed());
    EXPECT_TRUE(Parked(note));
    EXPECT_TRUE(OnScreen(e));
    PopupsManager::RemovePopup(e, 1.0f);
    Tick(0.5);
    EXPECT_TRUE(PopupsManager::PopupShowed(Type::PopupError)) << "also while being removed";
    EXPECT_TRUE(PopupsManager::AnyPopupShowed());
    // Together with the first half second this reaches the delay of 1 s.
    Tick(0.5);
    EXPECT_FALSE(PopupsManager::PopupShowed(Type::PopupError));
    EXPECT_FALSE(PopupsManager::AnyPopupShowed());
    // No popup left: the top index is 0, where the plain child sits.
    EXPECT_TRUE(OnScreen(note));
}

TEST_F(PopupsTest, MissingTemplateOrLayerOpensNothing) {
    // Only the test's own templates: the game's may hold any popup.
    ResourcePaths::SetRoots({dir_.path()});
    // Has to follow the change of roots, so that nothing loaded from the old ones is still served.
    Templates::Main().ClearCache();
    Log::Capture capture;
    EXPECT_EQ(PopupsManager::ShowPopup(Type::PopupSpin), nullptr);
    EXPECT_TRUE(capture.Contains("PopupSpin/PopupSpin in any popup folder"));
    EXPECT_EQ(layer_->ChildCount(), 0u);

    View::Destroy(layer_);
    // The layer is destroyed during this tick. The template of PopupShop does exist, so the null
    // below comes from the missing layer alone.
    Tick();
    EXPECT_EQ(PopupsManager::ShowPopup(Type::PopupShop), nullptr);
    EXPECT_FALSE(PopupsManager::PopupShowed(Type::PopupShop));
    EXPECT_FALSE(PopupsManager::AnyPopupShowed());
    // With no layer, removing and sorting must simply return; the test passes here by not
    // crashing.
    PopupsManager::RemovePopup(Type::PopupShop, 0);
    PopupsManager::SortOrder();
}

TEST_F(PopupsTest, ASceneChangeDestroysPopupsWithoutSorting) {
    View* a = PopupsManager::ShowPopup(Type::PopupSettings);
    PopupsManager::ShowPopup(Type::PopupShop);
    auto* base = a->GetComponent<PopupBase>();
    // Read before the scene changes, because a and base are destroyed with the old scene.
    EXPECT_FALSE(base->removed);
    EXPECT_FALSE(static_cast<bool>(base->onDestroiDelegate));
    // The builder adds nothing, so the new scene has no popup layer for Layer to find.
    Scenes::Main().RegisterBuilder("Empty", [](View&) {});
    Scenes::Main().LoadNow("Empty");
    EXPECT_EQ(PopupsManager::Layer(), nullptr);
}

// Uses only static lookups, so it needs neither the fixture nor a scene.
TEST(PopupsManagerNames, TypesNamesAndUrls) {
    EXPECT_EQ(PopupsManager::Name(Type::PopupBeginLevel), "PopupBeginLevel");
    EXPECT_EQ(PopupsManager::Name(Type::PopupTimePenality), "PopupTimePenality");
    EXPECT_EQ(PopupsManager::Name(Type::PopupAdsOffer), "PopupAdsOffer");
    // Parse also accepts a type's number, so inserting or reordering types changes what such a
    // number means.
    EXPECT_EQ(static_cast<int>(Type::PopupPreloader), 20);
    EXPECT_EQ(PopupsManager::GetUrl(Type::PopupError), "Prefabs/ui/PopupError/PopupError");
    EXPECT_EQ(PopupsManager::GetUrl(Type::PopupShop), "Prefabs/shop/PopupShop/PopupShop");
    EXPECT_EQ(PopupsManager::GetUrl(Type::PopupTutorialRadar),
              "Prefabs/play/tutorial/PopupTutorialRadar/PopupTutorialRadar");
    EXPECT_EQ(PopupsManager::Parse("popuperror"), Type::PopupError);
    EXPECT_EQ(PopupsManager::Parse("34"), Type::PopupAdsOffer);
    // The count is the first number past the last type, so it must be refused.
    EXPECT_EQ(PopupsManager::Parse(std::to_string(PopupsManager::kTypeCount)), std::nullopt);
    EXPECT_EQ(PopupsManager::Parse("Nope"), std::nullopt);
    // The round trip through Name and Parse would fail if two types shared a name.
    for (int i = 0; i < PopupsManager::kTypeCount; ++i)
        EXPECT_EQ(PopupsManager::Parse(PopupsManager::Name(static_cast<Type>(i))),
                  static_cast<Type>(i));
}

}  // namespace
}  // namespace twinsight
