/*
 * Checks how views, their components and scenes live through a frame, by logging lifecycle calls
 * or by reading the tree back. A Recorder attached through Record appends "name.Event" strings to
 * the fixture's events vector, and tests compare that vector with the exact order they expect.
 * Activation and re-parenting take effect at once, while Destroy and Load only queue work that a
 * later Tick carries out. That is why so many checks sit on both sides of a Tick.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/View.h"

namespace twinsight {
namespace {

// Writes one entry for each lifecycle call it receives, such as "a.Awake" for the name "a". While
// log is null it stays silent.
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void Say(const char* what) {
        if (log) log->push_back(name + "." + what);
    }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override { Say("Update"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
};

// The log outlives the scene, which the fixture tears down after each test.
class ViewTest : public testing::EngineTest {
  protected:
    std::vector<std::string> events;
};

// Attaches a Recorder to v and returns a pointer that the view's ownership keeps valid only until
// the component is destroyed.
Recorder* Record(View* v, std::vector<std::string>& events, std::string name) {
    // Attached asleep so the events and name are in place before Awake.
    auto r = std::make_unique<Recorder>();
    r->log = &events;
    r->name = std::move(name);
    // Taken before the move below, which leaves r empty.
    Recorder* raw = r.get();
    v->AddComponentAsleep(std::move(r));
    v->Wake();
    return raw;
}

TEST_F(ViewTest, LifecycleRunsInOrder) {
    View* v = Root().CreateChild("v");
    Record(v, events, "a");
    // Awake and OnEnable have already run inside Record, before any frame; Start waits for the
    // first Tick.
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Tick();
    Tick();
    v->SetActive(false);
    Tick();  // inactive: no Update
    v->SetActive(true);
    // Only queues the view, so the Tick below still gives it one more Update before OnDisable and
    // OnDestroy. Turning it back on logs OnEnable but no second Awake or Start.
    View::Destroy(v);
    Tick();
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update",
                                                "a.Update", "a.OnDisable", "a.OnEnable", "a.Update",
                                                "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(ViewTest, UpdatesRunInTreeOrderAndInactiveParentsSilenceChildren) {
    View* a = Root().CreateChild("a");
    View* a1 = a->CreateChild("a1");
    View* b = Root().CreateChild("b");
    // Attached in the order b, a1, a, the reverse of the tree, so the expected order cannot come
    // from the order of attachment.
    Record(b, events, "b");
    Record(a1, events, "a1");
    Record(a, events, "a");
    // Uses up the Start calls, so that the next frame logs nothing but Update.
    Tick();
    events.clear();
    Tick();
    EXPECT_EQ(events, (std::vector<std::string>{"a.Update", "a1.Update", "b.Update"}));
    events.clear();
    a->SetActive(false);
    // Logged without a Tick, the parent before its child. The child's own flag stays on; only its
    // state in the hierarchy changes.
    EXPECT_EQ(events, (std::vector<std::string>{"a.OnDisable", "a1.OnDisable"}));
    EXPECT_TRUE(a1->ActiveSelf());
    EXPECT_FALSE(a1->ActiveInHierarchy());

    // A component added under an inactive parent wakes when it turns active.
    events.clear();
    View* late = a->CreateChild("late");
    Record(late, events, "late");
    EXPECT_TRUE(events.empty());
    a->SetActive(true);
    // a1 was awake before and gets only OnEnable, while late goes through its postponed Awake
    // first.
    EXPECT_EQ(events, (std::vector<std::string>{"a.OnEnable", "a1.OnEnable", "late.Awake",
                                                "late.OnEnable"}));
}

TEST_F(ViewTest, FindByPathAndTagAndSiblingOrder) {
    View* panel = Root().CreateChild("Panel");
    View* title = panel->CreateChild("Title");
    View* button = panel->CreateChild("Buttons")->CreateChild("Ok");
    button->SetTag("ok_button");
    EXPECT_EQ(Root().Find("Panel/Title"), title);
    EXPECT_EQ(Root().Find("Panel/Buttons/Ok"), button);
    EXPECT_EQ(panel->Find(""), panel);
    EXPECT_EQ(Root().Find("Panel/Nope"), nullptr);
    EXPECT_EQ(Scenes::Main().FindWithTag("ok_button"), button);
    EXPECT_EQ(Scenes::Main().FindWithTag("none"), nullptr);
    // The path starts below the root and can be passed back to Root().Find.
    EXPECT_EQ(button->Path(), "Panel/Buttons/Ok");

    // Panel holds Title at 0 and Buttons at 1, so this swaps the two.
    title->SetAsLastSibling();
    EXPECT_EQ(panel->Child(1), title);
    EXPECT_EQ(title->SiblingIndex(), 1);
    title->SetSiblingIndex(0);
    EXPECT_EQ(panel->Child(0), title);

    // Re-parenting keeps the view where it is on screen when asked.
    title->Rect().localPosition = {30, 40, 0};
    View* other = Root().CreateChild("Other");
    other->Rect().localPosition = {100, 0, 0};
    // Has to be read before SetParent, as Other's offset of 100 would otherwise shift the title.
    const Vec2 before = title->LocalToCanvas().Apply({0, 0});
    title->SetParent(other, true);
    EXPECT_EQ(title->Parent(), other);
    EXPECT_NEAR(title->LocalToCanvas().Apply({0, 0}).x, before.x, 1e-3);
    title->SetParent(title->CreateChild("child"));  // a cycle is refused
    EXPECT_EQ(title->Parent(), other);
}

TEST_F(ViewTest, DestructionWaitsForItsDelayAndTakesTheSubtree) {
    View* v = Root().CreateChild("v");
    Record(v->CreateChild("child"), events, "child");
    // Two ticks of 0.25 add up to exactly 0.5 in binary, so the view is due on the second one
    // without rounding trouble.
    View::Destroy(v, 0.5);
    Tick(0.25);
    EXPECT_EQ(Root().Find("v"), v);
    EXPECT_TRUE(FrameLoop::Main().IsQueuedForDestroy(v));
    Tick(0.25);
    EXPECT_EQ(Root().Find("v"), nullptr);
    EXPECT_EQ(events.back(), "child.OnDestroy");
    EXPECT_EQ(FrameLoop::Main().PendingDestroyCount(), 0u);

    // A child queued with its parent goes with the parent, once.
    View* p = Root().CreateChild("p");
    View* c = p->CreateChild("c");
    View::Destroy(c, 1.0);
    // The parent is due first, and its destruction must also drop the child's entry, which had a
    // second left to wait.
    View::Destroy(p);
    Tick();
    EXPECT_EQ(FrameLoop::Main().PendingDestroyCount(), 0u);
    // Runs past the child's original delay, when a leftover entry would point at a view already
    // gone.
    Tick(2.0);
}

TEST_F(ViewTest, HandlesReadNullOnceTheirViewIsDestroyed) {
    View* popup = Root().CreateChild("popup");
    View* button = popup->CreateChild("button");
    Recorder* recorder = Record(button, events, "b");
    Handle<View> view = button;
    Handle<Recorder> component = recorder;
    const Handle<View> none;
    EXPECT_EQ(none.Get(), nullptr);
    // Queued for destruction the view is still there until the frame's
    // destruction phase; a view destroyed with its parent goes too.
    View::Destroy(popup);
    // Queuing alone does not clear a handle, neither to the queued view's child nor to a component
    // on it.
    EXPECT_EQ(view.Get(), button);
    EXPECT_EQ(component.Get(), recorder);
    Tick();
    EXPECT_EQ(view.Get(), nullptr);
    EXPECT_EQ(component.Get(), nullptr);
    EXPECT_FALSE(component);
    // A handle taken while the teardown runs already reads null: the
    // destructor has begun.
    View* other = Root().CreateChild("other");
    struct Peek : Component {
        Handle<View> self;
        bool sawNull = false;
        void OnDestroy() override { sawNull = self.Get() == nullptr; }
    };
    Peek* peek = other->AddComponent<Peek>();
    peek->self = other;
    bool sawNull = false;
    // Carries Peek's finding out to a local variable, since both components are gone after the
    // Tick. The check holds only if Peek's OnDestroy runs before this one.
    struct Report : Component {
        Peek* peek = nullptr;
        bool* out = nullptr;
        void OnDestroy() override { *out = peek->sawNull; }
    };
    Report* report = other->AddComponent<Report>();
    report->peek = peek;
    report->out = &sawNull;
    View::Destroy(other);
    Tick();
    EXPECT_TRUE(sawNull);
}

TEST_F(ViewTest, SceneLoadsKeepOnlyObjectsMarkedToSurvive) {
    Scenes::Main().RegisterBuilder("One", [this](View& root) {
        Record(root.CreateChild("plain"), events, "plain");
        View* bridge = root.CreateChild("Bridge");
        bridge->SetTag("ScenesBridge");
        bridge->DontDestroyOnLoad();
    });
    Scenes::Main().RegisterBuilder("Two", [](View& root) { root.CreateChild("second"); });
    ASSERT_TRUE(Scenes::Main().LoadNow("One"));
    View* bridge = Scenes::Main().FindWithTag("ScenesBridge");
    ASSERT_NE(bridge, nullptr);
    Scenes::Main().Load("Two");  // at the end of the frame
    EXPECT_EQ(Scenes::Main().CurrentName(), "One");
    Tick();
    EXPECT_EQ(Scenes::Main().CurrentName(), "Two");
    // The same pointer as before the load: the marked view was carried over, not built again.
    EXPECT_EQ(Scenes::Main().FindWithTag("ScenesBridge"), bridge);
    EXPECT_EQ(Root().Find("plain"), nullptr);
    EXPECT_NE(Root().Find("second"), nullptr);
    EXPECT_EQ(events.back(), "plain.OnDestroy");
    // An unknown scene leaves the current one alone.
    EXPECT_FALSE(Scenes::Main().LoadNow("Nowhere"));
    EXPECT_EQ(Scenes::Main().CurrentName(), "Two");
}

}  // namespace
}  // namespace twinsight
