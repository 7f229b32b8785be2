/*
 * Puts together a mock play screen from code alone, with its texts, colours and positions written
 * in as constants. The small helpers build on one another: one makes a sized child view, and the
 * panel and label makers hang an image or a text on such a child, while the gradient helper
 * decorates a view that already exists. Registering only stores a builder under the name "Demo";
 * the tree is made when that scene is loaded. The last step of the build attaches the component
 * whose start routine opens two popups after a short wait.
 */
#include "DemoScene.h"

#include "platform/engine/Button.h"
#include "platform/engine/Gradient.h"
#include "platform/engine/Image.h"
#include "platform/engine/Mask.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "ui/PopupsManager.h"

namespace twinsight {

namespace {
// `pos` is the local position inside `parent`, and the numbers used below treat it as an offset
// between centres.
View* Box(View& parent, const char* name, Vec2 size, Vec2 pos) {
    View* v = parent.CreateChild(name);
    v->Rect().SetSize(size);
    v->Rect().localPosition = {pos.x, pos.y, 0};
    return v;
}

// Panels opt out of raycasts, so a decoration such as a booster's badge is no press target in
// front of the button it sits on.
Image* Panel(View& parent, const char* name, Vec2 size, Vec2 pos, std::uint32_t rgb, float radius,
             float shadow = 0) {
    Image* img = Box(parent, name, size, pos)->AddComponent<Image>();
    img->color = Color::Rgb(rgb);
    img->cornerRadius = radius;
    img->shadow = shadow;
    img->raycastTarget = false;
    return img;
}

Text* Label(View& parent, const char* name, const std::string& text, Vec2 size, Vec2 pos,
            float fontSize, std::uint32_t rgb, const char* font = "Comfortaa-Bold") {
    Text* t = Box(parent, name, size, pos)->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = fontSize;
    t->color = Color::Rgb(rgb);
    t->font = font;
    return t;
}

// Works on a view that is already there, unlike Panel and Label, which each create a child. A
// radius of half the side gives a disc, as with 59 on the 118-wide boosters.
Gradient* Fill(View& view, std::uint32_t from, std::uint32_t to, float angle, float radius) {
    Gradient* g = view.AddComponent<Gradient>();
    g->from = Color::Rgb(from);
    g->to = Color::Rgb(to);
    g->angle = angle;
    g->cornerRadius = radius;
    return g;
}

// One of the two pictures: a little landscape; `other` paints the second
// copy with its three differences.
void Picture(View& parent, const char* name, Vec2 pos, bool other) {
    // The frame is 28 larger than the art both ways, which leaves a white border of 14 on each
    // side.
    View* frame = Panel(parent, name, {560, 420}, pos, 0xFFFFFF, 28, 8)->GetView();
    View* art = Box(*frame, "Art", {532, 392}, {0, 0});
    Fill(*art, 0x9ED8FF, 0xE8F7FF, 90, 20);
    // The hills are wider than the picture: HillBack is 420 wide around x = -150 and so reaches
    // -360, while the art ends at -266. The mask cuts off the overhang.
    art->AddComponent<Mask>();
    Panel(*art, "Sun", {86, 86}, {180, 120}, other ? 0xFF9F43 : 0xFFD43B, 43);
    Panel(*art, "HillBack", {420, 240}, {-150, -150}, 0x8BD36A, 120);
    Panel(*art, "HillFront", {460, 220}, {140, -170}, 0x6CC24A, 110);
    Panel(*art, "Ground", {532, 90}, {0, -151}, 0x58B038, 20);
    Panel(*art, "House", {120, 100}, {-40, -50}, 0xFFF1D6, 8);
    Panel(*art, "Roof", {150, 36}, {-40, 14}, 0xE8505B, 10);
    Panel(*art, "Door", {34, 54}, {-40, -73}, 0x8D5B3A, 6);
    // Only the first copy gets a window. Together with the colours of the sun and the crown this
    // makes the three differences.
    if (!other) Panel(*art, "Window", {30, 30}, {-2, -38}, 0x5FB8FF, 6);
    Panel(*art, "Trunk", {22, 70}, {140, -60}, 0x8D5B3A, 6);
    Panel(*art, "Crown", {100, 100}, {140, 0}, other ? 0x3FA34D : 0x4CC35E, 50);
    Panel(*art, "Cloud", {120, 44}, {-150, 130}, 0xFFFFFF, 22);
    Panel(*art, "Cloud2", {80, 34}, {-100, 150}, 0xFFFFFF, 17);
    if (other) {
        // The differences found so far, ringed in gold.
        for (Vec2 at : {Vec2{180, 120}, Vec2{-2, -38}}) {
            // The two places are the centres of the sun and of the missing window. The marker is a
            // filled disc of 96, so around the 86-wide sun a rim of 5 shows, and the lowered alpha
            // keeps what is below visible.
            Image* ring = Panel(*art, "Found", {96, 96}, at, 0xFFC53D, 48);
            ring->color.a = 0.45f;
        }
    }
}

View* Pill(View& parent, const char* name, Vec2 pos, std::uint32_t iconRgb,
           const std::string& value) {
    View* pill = Panel(parent, name, {200, 64}, pos, 0xFFFFFF, 32, 4)->GetView();
    pill->GetComponent<Image>()->color.a = 0.92f;
    Panel(*pill, "Icon", {54, 54}, {-70, 0}, iconRgb, 27, 2);
    // Finds the icon by the name given one line up, so the two strings have to change together.
    Panel(*pill->Find("Icon"), "Shine", {18, 18}, {-9, 10}, 0xFFFFFF, 9)->color.a = 0.6f;
    Label(*pill, "Value", value, {130, 60}, {25, 0}, 30, 0x3A4A6B);
    return pill;
}

// `bottom` goes to Fill as the start colour and `top` as the end colour; swapping them turns the
// shading upside down.
View* Booster(View& parent, const char* name, Vec2 pos, std::uint32_t top, std::uint32_t bottom,
              const char* label, int count) {
    View* b = Box(parent, name, {118, 118}, pos);
    Fill(*b, bottom, top, 90, 59);
    // The listener keeps the bare `name` pointer, not a copy of the text, so the characters must
    // outlive the button. String literals, as Build passes them, do.
    b->AddComponent<Button>()->AddListener(
        [name] { Log::Info(std::string("Booster pressed: ") + name); });
    Text* t = Label(*b, "Label", label, {118, 40}, {0, 6}, 24, 0xFFFFFF);
    t->outline = 2;
    // Centred at 42 and 44 wide, the badge reaches 64, which is 5 beyond the button's edge at 59.
    Image* badge = Panel(*b, "Badge", {44, 44}, {42, 42}, 0xE8505B, 22, 2);
    Label(*badge->GetView(), "Count", std::to_string(count), {44, 44}, {0, 0}, 24, 0xFFFFFF);
    return b;
}
}  // namespace

void DemoScene::Register() {
    Scenes::Main().RegisterBuilder("Demo", [](View& root) { Build(root); });
}

void DemoScene::Build(View& root) {
    View* scene = root.CreateChild("Demo");
    scene->Rect().Stretch();
    Fill(*scene, 0xC3FF74, 0x55A9FF, 90, 0);

    View* camera = scene->CreateChild("MainCamera");
    camera->SetTag("MainCamera");

    // The title and the play label pass "Lobster"; the other labels fall back to Label's default
    // font.
    Text* title =
        Label(*scene, "Title", "Twinsight", {600, 100}, {0, 318}, 72, 0xFFFFFF, "Lobster");
    title->outline = 4;
    title->outlineColor = Color::Rgb(0x1E5FA8, 0.5f);
    title->GetView()->Rect().anchorMin = title->GetView()->Rect().anchorMax = {0.5f, 0.5f};

    Pill(*scene, "Coins", {-520, 318}, 0xFFC53D, "1 250");
    Pill(*scene, "Lives", {520, 318}, 0xE8505B, "5");

    Picture(*scene, "Left", {-290, 30}, false);
    Picture(*scene, "Right", {290, 30}, true);

    // The count is fixed text, chosen to agree with the two places Picture marks; nothing updates
    // it.
    Text* found = Label(*scene, "Found", "Differences: <color=#FFD43B><b>2</b></color> / 5",
                        {500, 50}, {0, -222}, 34, 0xFFFFFF);
    found->outline = 2;
    found->outlineColor = Color::Rgb(0x1E5FA8, 0.45f);

    Booster(*scene, "Hint", {-520, -300}, 0xFFD43B, 0xF59F00, "Hint", 3);
    Booster(*scene, "Radar", {-385, -300}, 0x74C0FC, 0x1C7ED6, "Radar", 2);
    Booster(*scene, "Freeze", {-250, -300}, 0xA5F3FF, 0x3BC9DB, "Freeze", 1);

    // HeadlessRunTest presses this button by the path "Demo/Play", so its name and its place
    // directly under the scene matter.
    View* play = Box(*scene, "Play", {300, 104}, {420, -300});
    Fill(*play, 0x37B34A, 0x9BE15D, 90, 40);
    play->AddComponent<Button>()->AddListener([] { Log::Info("Play pressed"); });
    Text* playText = Label(*play, "Label", "Play", {300, 104}, {0, 0}, 48, 0xFFFFFF, "Lobster");
    playText->outline = 3;
    playText->outlineColor = Color::Rgb(0x1B7A2A, 0.6f);
    // Grows to 1.08 in 0.6 s and shrinks back in another 0.6 s, a pulse of 1.2 s that repeats
    // without end.
    Tweens::Main()
        .Scale(play, {1.08f, 1.08f}, 0.6)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, Tween::Loop::PingPong);

    // A coin flying from the picture to the coin counter.
    Image* coin = Panel(*scene, "FlyingCoin", {40, 40}, {290, 30}, 0xFFC53D, 20, 2);
    // The waypoints use a smaller unit than the layout. At 75 layout units to one, the last point
    // is (-517.5, 318), practically the Coins pill at (-520, 318). Restart sends the coin back to
    // the beginning, so it never flies in reverse.
    Tweens::Main()
        .Path(coin->GetView(), {Vec3{1.0f, 3.5f, 0}, Vec3{-6.9f, 4.24f, 0}}, 1.4)
        .SetEase(Ease::InOutQuad)
        .SetLoops(-1, Tween::Loop::Restart);

    View* sparkles = Box(*scene, "Sparkles", {10, 10}, {0, 318});
    ParticleEmitter* e = sparkles->AddComponent<ParticleEmitter>();
    // At 40 particles a second living 1.2 s each, about 48 are alive at once.
    e->rate = 40;
    e->lifetime = 1.2f;
    e->speed = 110;
    e->startSize = 18;
    e->endSize = 4;
    e->gravity = 40;
    // The keys are fractions of a particle's life: yellow at half, or 0.6 s, then gold with alpha
    // 0, so particles fade out instead of vanishing abruptly.
    e->SetColorOverLifetime({{0.0f, Color::Rgb(0xFFFFFF)},
                             {0.5f, Color::Rgb(0xFFE066)},
                             {1.0f, Color::Rgb(0xFFC53D, 0)}});
    e->path = {{-230, 318}, {230, 318}};
    e->pathDuration = 2.4f;

    View* popups = scene->CreateChild("Popups");
    popups->SetTag("popups");
    popups->Rect().Stretch();

    // Added once the tree is complete, so Start never meets a half-built scene.
    scene->AddComponent<DemoScene>();
}

void DemoScene::Start() {
    // The lambda is called at once and the routine it returns is handed over. It must stay without
    // captures: the lambda object is gone after this statement, while the routine resumes half a
    // second later and would read captures from a dead object.
    StartRoutine([]() -> Routine {
        co_await WaitSeconds(0.5);
        // The order decides the stack: the preloader goes in first and ends up beneath the rating
        // dialog.
        PopupsManager::ShowPopup(PopupsManager::Type::PopupPreloader);
        PopupsManager::ShowPopup(PopupsManager::Type::PopupRateUs);
    }());
}

}  // namespace twinsight
