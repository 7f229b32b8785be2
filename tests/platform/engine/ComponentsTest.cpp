/*
 * Drives widgets through their public calls and the frame loop, and compares the resulting state
 * with figures worked out by hand. The tests on the engine fixture build a view under its root,
 * set up the component and then step frames, because slides, particles, animations and queued keys
 * advance with frames. Where fields have to be in place at the start, the component is added
 * asleep and woken afterwards. Notifications are gathered in local vectors, so their order and
 * repeats are checked too. The markup and gradient tests need no scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineTestSupport.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Gradient.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputField.h"
#include "platform/engine/PagingScrollView.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/RichText.h"
#include "platform/engine/ScriptedInput.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"

namespace twinsight {
namespace {

using ComponentsTest = testing::EngineTest;

// The width of 600 is also the distance between neighbouring pages, which the position checks rely
// on. Both fields are set while the pager sleeps and Wake() comes after the pages exist, so it
// starts with all of them known. The view owns the component, so the returned pointer is good only
// as long as the view lives.
PagingScrollView* Pager(View& root, int pages, int start, bool endless) {
    View* v = root.CreateChild("pager");
    v->Rect().SetSize({600, 300});
    View* content = v->CreateChild("Content");
    for (int i = 0; i < pages; ++i) content->CreateChild("page" + std::to_string(i));
    auto p = std::make_unique<PagingScrollView>();
    p->startPage = start;
    p->endless = endless;
    auto* raw = static_cast<PagingScrollView*>(v->AddComponentAsleep(std::move(p)));
    v->Wake();
    return raw;
}

TEST_F(ComponentsTest, PagingScrollViewSnapsToPagesAndAnnouncesMoves) {
    PagingScrollView* p = Pager(Root(), 4, 2, false);
    std::vector<int> moves;
    p->OnMovingToPage([&moves](int page) { moves.push_back(page); });
    EXPECT_EQ(p->CurrentPage(), 2);
    View* content = p->GetView()->Find("Content");
    Tick();
    // The current page sits at 0 and the next one a full view width, 600, to its right.
    EXPECT_FLOAT_EQ(content->Child(2)->Rect().localPosition.x, 0);
    EXPECT_FLOAT_EQ(content->Child(3)->Rect().localPosition.x, 600);

    p->Next();
    p->Next();  // past the last page: stays on it
    EXPECT_EQ(p->CurrentPage(), 3);
    EXPECT_TRUE(p->IsMoving());
    FrameLoop::Main().TickFrames(120);
    EXPECT_FALSE(p->IsMoving());
    EXPECT_FLOAT_EQ(content->Child(3)->Rect().localPosition.x, 0);
    p->MoveToPage(-5);
    EXPECT_EQ(p->CurrentPage(), 0);
    // A move is announced even if the page stays the same, so the second Next() adds another 3.
    // The request for -5 is reported as the clamped page 0.
    EXPECT_EQ(moves, (std::vector<int>{3, 3, 0}));

    // A swipe to the left turns one page.
    FrameLoop::Main().TickFrames(120);
    // A world unit is 75 canvas units on this screen, so the swipe covers 225 of the page's 600
    // units and starts inside the view, at x 150.
    ScriptedInput::SwipeWorld({2, 0}, {-1, 0});
    Tick();
    EXPECT_EQ(p->CurrentPage(), 1);
    EXPECT_EQ(moves.back(), 1);
}

TEST_F(ComponentsTest, EndlessStripWrapsAroundItsPages) {
    PagingScrollView* p = Pager(Root(), 3, 0, true);
    // Going back from page 0 wraps to page 2, the last of three.
    p->Previous();
    EXPECT_EQ(p->CurrentPage(), 2);
    FrameLoop::Main().TickFrames(120);
    EXPECT_FLOAT_EQ(p->Position(), 2);
    p->Next();
    EXPECT_EQ(p->CurrentPage(), 0);
    // Halfway it lies between the last page and the first, not across the strip.
    for (int i = 0; i < 6; ++i) Tick();
    const float pos = p->Position();
    // Position() counts in pages. A slide straight back from 2 to 0 would pass through 1, which
    // both bounds rule out; the short way goes up from 2 and re-enters near 0.
    EXPECT_TRUE(pos > 2.0f || pos < 0.5f) << pos;
    FrameLoop::Main().TickFrames(120);
    EXPECT_FLOAT_EQ(p->Position(), 0);
    View* content = p->GetView()->Find("Content");
    EXPECT_FLOAT_EQ(content->Child(2)->Rect().localPosition.x, -600)
        << "the last page sits left of the first";
}

TEST_F(ComponentsTest, InputFieldKeepsToItsLimitAndShowsThePlaceholder) {
    View* v = Root().CreateChild("field");
    View* label = v->CreateChild("Text");
    Text* text = label->AddComponent<Text>();
    auto f = std::make_unique<InputField>();
    f->characterLimit = 5;
    f->placeholder = "Name";
    // The limit and the placeholder are set before Wake(), and the label shows the placeholder
    // without a frame having run.
    auto* field = static_cast<InputField*>(v->AddComponentAsleep(std::move(f)));
    v->Wake();
    EXPECT_EQ(text->GetText(), "Name");
    std::vector<std::string> changes;
    field->OnValueChanged([&](const std::string& s) { changes.push_back(s); });
    field->Focus();
    EXPECT_EQ(InputField::Focused(), field);
    // The line break is dropped: the first change reported is "Ab".
    field->Type("Ab\n");
    // The limit counts code points, not bytes: these three take 6 bytes in UTF-8, which with "Ab"
    // would make 8, yet all of them fit the limit of 5.
    field->Type("ü€x");  // five code points in all
    field->Type("y");    // over the limit: ignored
    EXPECT_EQ(field->GetText(), "Abü€x");
    EXPECT_EQ(text->GetText(), "Abü€x");
    // Keys of the frame reach the focused field: the last code point goes.
    Input::Main().QueueKey("BackSpace");
    Tick();
    EXPECT_EQ(field->GetText(), "Abü€");
    // Key names match whatever their case, and the key still reads as down after the frame that
    // handled it.
    EXPECT_TRUE(Input::Main().KeyDown("backspace"));
    field->SetText("Too long a name");
    EXPECT_EQ(field->GetText(), "Too l");
    // There is one entry for each call or key that changed the text, not one per character. The
    // rejected "y" leaves none, while SetText() reports the shortened text.
    EXPECT_EQ(changes, (std::vector<std::string>{"Ab", "Abü€x", "Abü€", "Too l"}));
    std::string submitted;
    field->OnEndEdit([&](const std::string& s) { submitted = s; });
    // Return is handled in the next frame, where it reports the text and gives up the focus.
    Input::Main().QueueKey("Return");
    Tick();
    EXPECT_EQ(submitted, "Too l");
    EXPECT_EQ(InputField::Focused(), nullptr);
    field->Focus();
    View::Destroy(v);
    Tick();
    EXPECT_EQ(InputField::Focused(), nullptr) << "a destroyed field lets go of the keyboard";
}

TEST_F(ComponentsTest, SliderClampsAndMovesItsFill) {
    View* v = Root().CreateChild("slider");
    v->Rect().SetSize({200, 20});
    View* fill = v->CreateChild("Fill");
    Slider* s = v->AddComponent<Slider>();
    s->maxValue = 10;
    std::vector<float> seen;
    s->OnValueChanged([&](float x) { seen.push_back(x); });
    s->SetValue(2.5f);
    // The fill's right anchor is the value as a share of the range, 2.5 / 10 = 0.25, and it is
    // updated within SetValue() without a frame.
    EXPECT_FLOAT_EQ(fill->Rect().anchorMax.x, 0.25f);
    s->SetValue(20);
    EXPECT_FLOAT_EQ(s->Value(), 10);
    s->SetValue(10);  // unchanged: no notification
    // Listeners get the clamped value: setting 20 is reported as 10.
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 10}));
}

TEST_F(ComponentsTest, ParticlesFollowRateLifetimeAndColourOverLife) {
    View* v = Root().CreateChild("fx");
    auto e = std::make_unique<ParticleEmitter>();
    // At 10 particles a second living one second each, about 10 would be alive at once, so a pool
    // of 8 really does limit the count.
    e->rate = 10;
    e->lifetime = 1.0f;
    e->maxParticles = 8;
    auto* emitter = static_cast<ParticleEmitter*>(v->AddComponentAsleep(std::move(e)));
    v->Wake();
    emitter->SetColorOverLifetime({{0, Color{1, 0, 0, 1}}, {1, Color{0, 0, 1, 0}}});
    // Halfway between the two keys every channel is blended, alpha included; past the last key its
    // colour holds.
    EXPECT_EQ(emitter->ColorAt(0.5f), (Color{0.5f, 0, 0.5f, 0.5f}));
    EXPECT_EQ(emitter->ColorAt(2.0f), (Color{0, 0, 1, 0}));
    FrameLoop::Main().TickFrames(30, 0.01);  // 0.3 s: 3 particles
    EXPECT_EQ(emitter->AliveCount(), 3);
    FrameLoop::Main().TickFrames(200, 0.01);  // the pool caps the number alive
    EXPECT_LE(emitter->AliveCount(), 8);
    emitter->emitting = false;
    // These 1.5 s outlast the one-second lifetime, so even the particle born last is gone.
    FrameLoop::Main().TickFrames(150, 0.01);  // everyone's life is over
    EXPECT_EQ(emitter->AliveCount(), 0);
    // A burst works while emitting is off and takes effect at once; of the 20 asked for, the pool
    // admits 8.
    emitter->Burst(20);
    EXPECT_EQ(emitter->AliveCount(), 8);
}

TEST_F(ComponentsTest, AnimatorPlaysNamedAnimationsWithMidAndEndEvents) {
    View* v = Root().CreateChild("chest");
    Image* image = v->AddComponent<Image>();
    Animator* a = v->AddComponent<Animator>();
    Animator::Animation open;
    // The length follows from the frames, 4 / 4 fps = 1 s, so each picture holds for 0.25 s: at
    // 0.3 s the index is 1.
    open.frames = {"Images/Chest/open_0", "Images/Chest/open_1", "Images/Chest/open_2",
                   "Images/Chest/open_3"};
    open.fps = 4;  // one second
    open.mid = 0.5f;
    a->Add("open", open);
    Animator::Animation pulse;
    pulse.duration = 0.5f;
    pulse.hasScale = true;
    pulse.scale = {2, 2};
    pulse.pingPong = true;
    a->Add("pulse", pulse);
    std::vector<std::string> events;
    a->AddListener(
        [&](const std::string& n, const std::string& e) { events.push_back(n + ":" + e); });
    EXPECT_FALSE(a->SetTrigger("missing"));
    ASSERT_TRUE(a->SetTrigger("open"));
    // The first picture is set by SetTrigger() itself, before any frame runs.
    EXPECT_EQ(image->sprite, "Images/Chest/open_0");
    Tick(0.3);
    EXPECT_EQ(image->sprite, "Images/Chest/open_1");
    EXPECT_TRUE(events.empty());
    Tick(0.3);
    EXPECT_EQ(events, (std::vector<std::string>{"open:mid"}));
    a->SetSkin("Gold");
    // The clock reaches 1.1 s, past the end: the last picture stays, now with the skin's name in
    // front of its path, and the end event fires once.
    Tick(0.5);
    EXPECT_EQ(image->sprite, "Gold/Images/Chest/open_3");
    EXPECT_EQ(events, (std::vector<std::string>{"open:mid", "open:end"}));
    EXPECT_FALSE(a->IsPlaying());

    a->SetAnimation("pulse", true);
    // Ping-pong fits the way out and back into one duration of 0.5 s, so the scale peaks at 2
    // after 0.25 s and is 1 again at 0.5 s.
    Tick(0.25);
    EXPECT_FLOAT_EQ(v->Rect().localScale.x, 2);
    Tick(0.25);
    EXPECT_FLOAT_EQ(v->Rect().localScale.x, 1);
    EXPECT_TRUE(a->IsPlaying()) << "looping";
}

TEST(RichText, ParsesTheSubsetAndKeepsEverythingElse) {
    using Run = RichText::Run;
    const auto red = Color::Rgb(0xFF0000);
    struct Case {
        const char* markup;
        std::vector<Run> runs;
    };
    // The fields of a run are text, colour, bold and size, with nullopt and 0 for unset. Nested
    // tags add up, and a tag left open applies to the end. Unknown tags, bad values, a stray
    // closing tag and a lone "<" stay in the text as written.
    const Case cases[] = {
        {"plain", {{"plain", std::nullopt, false, 0}}},
        {"a <b>bold</b> word",
         {{"a ", std::nullopt, false, 0},
          {"bold", std::nullopt, true, 0},
          {" word", std::nullopt, false, 0}}},
        {"<color=#FF0000>red <size=50>big</size></color>",
         {{"red ", red, false, 0}, {"big", red, false, 50}}},
        {"<color=red><b>x</b></color>", {{"x", red, true, 0}}},
        {"1 < 2 <i>i</i> </b>", {{"1 < 2 <i>i</i> </b>", std::nullopt, false, 0}}},
        {"<color=#nothex>x</color>", {{"<color=#nothex>x</color>", std::nullopt, false, 0}}},
        {"<size=0>x", {{"<size=0>x", std::nullopt, false, 0}}},
        {"<b>open", {{"open", std::nullopt, true, 0}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(RichText::Parse(c.markup), c.runs) << c.markup;
    EXPECT_EQ(RichText::Strip("<b>5</b> <color=#00FF00AA>coins</color>"), "5 coins");
}

TEST(Gradient, ColoursFollowTheAngle) {
    Gradient g;
    g.from = Color{0, 0, 0, 1};
    g.to = Color{1, 1, 1, 1};
    g.angle = 0;
    EXPECT_FLOAT_EQ(g.At(0, 0.3f).r, 0);
    EXPECT_FLOAT_EQ(g.At(1, 0.3f).r, 1);
    g.angle = 90;
    EXPECT_NEAR(g.At(0.7f, 0).r, 0, 1e-5);
    EXPECT_NEAR(g.At(0.7f, 1).r, 1, 1e-5);
    // On the diagonal the ramp is spread from corner to corner: the plain projection of (0.5, 0.5)
    // would give about 0.71, but the centre must come out as 0.5.
    g.angle = 45;
    EXPECT_NEAR(g.At(0.5f, 0.5f).r, 0.5f, 1e-5);
    EXPECT_NEAR(g.At(1, 1).r, 1, 1e-5);
}

}  // namespace
}  // namespace twinsight
