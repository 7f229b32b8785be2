#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Gradient.h"
#include "platform/engine/GroupAlpha.h"
#include "platform/engine/HoleMask.h"
#include "platform/engine/HorizontalLayoutGroup.h"
#include "platform/engine/Image.h"
#include "platform/engine/Mask.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/render/FontCache.h"
#include "platform/render/GameWindow.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/TextLayout.h"
#include "platform/services/Log.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

// Off-screen frames at 400 × 300, read back from a saved PNG.
class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FrameLoop::Main().Reset();
        window_ = GameWindow::OpenOffscreen(400, 300);
        ASSERT_NE(window_, nullptr);
        // Sprite names in the tests are resolved against this temporary folder; TearDown drops the
        // root again so that it does not outlive the folder.
        Resources::Main().AddRoot(dir_.path());
    }
    void TearDown() override {
        FrameLoop::Main().Reset();
        window_.reset();
        Resources::Main().ResetRoots();
        if (shot_) SDL_FreeSurface(shot_);
    }
    View& Root() { return *Scenes::Main().Root(); }
    // Draws a frame (or, without `tick`, only draws), saves it and loads it back.
    void Capture(bool tick = true) {
        // The tick lets components update before the drawing. Without it, Render alone has to
        // bring the picture up to date, which the resize test relies on.
        if (tick) FrameLoop::Main().Tick(1.0 / 60.0);
        window_->Render();
        const auto file = dir_.path() / "frame.png";
        ASSERT_TRUE(window_->SaveScreenshot(file.string()));
        if (shot_) SDL_FreeSurface(shot_);
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        ASSERT_NE(loaded, nullptr);
        // Pixel reads four bytes for each pixel, so whatever format the PNG was loaded in is
        // converted to a 32-bit one first.
        shot_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
    }
    SDL_Color Pixel(int x, int y) const {
        const auto* px = static_cast<const Uint32*>(shot_->pixels);
        Uint8 r, g, b, a;
        // The pitch is the length of a row in bytes and may include padding, so the row step is
        // pitch / 4 and not the width.
        SDL_GetRGBA(px[y * (shot_->pitch / 4) + x], shot_->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }
    // Compares each channel on its own and ignores alpha. The tolerance absorbs the rounding of
    // blends; tests of lossy or repeatedly blended colours pass a wider one.
    static bool Near(SDL_Color c, int r, int g, int b, int tol = 6) {
        return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
    }
    // Size and position are in canvas units, and the position is the offset of the box's centre
    // from the middle of the screen.
    View* Box(const char* name, Vec2 size, Vec2 pos) {
        View* v = Root().CreateChild(name);
        v->Rect().SetSize(size);
        v->Rect().localPosition = {pos.x, pos.y, 0};
        return v;
    }

    testing::TempDir dir_;
    std::unique_ptr<GameWindow> window_;
    SDL_Surface* shot_ = nullptr;
};

TEST_F(RenderTest, PanelsDrawWhereTheirViewsAreInTreeOrder) {
    // 300 pixels high: 0.4 pixels per canvas unit; the canvas is 1000 units wide.
    Box("red", {500, 500}, {0, 0})->AddComponent<Image>()->color = Color::Rgb(0xFF0000);
    // The blue box straddles the red one's right edge (pixels 280..320).
    Image* blue = Box("blue", {100, 100}, {250, 0})->AddComponent<Image>();
    // The pointer is kept because the same image is recoloured and then switched off below, each
    // time followed by a new capture.
    blue->color = Color::Rgb(0x0000FF);
    Capture();
    EXPECT_EQ(window_->IsSoftware(), true);
    // The red box is 200 pixels wide, columns 100 to 300. Column 290 therefore lies under both
    // boxes and tests the order, while 310 is blue alone.
    EXPECT_TRUE(Near(Pixel(200, 150), 255, 0, 0));
    EXPECT_TRUE(Near(Pixel(290, 150), 0, 0, 255)) << "drawn later, on top";
    EXPECT_TRUE(Near(Pixel(310, 150), 0, 0, 255));
    EXPECT_TRUE(Near(Pixel(10, 10), 0x55, 0xA9, 0xFF)) << "background";
    // Half transparent over red.
    blue->color = Color{0, 0, 1, 0.5f};
    Capture();
    // Half of red (255, 0, 0) plus half of blue (0, 0, 255) gives about (128, 0, 127).
    const SDL_Color mixed = Pixel(290, 150);
    EXPECT_TRUE(Near(mixed, 128, 0, 127, 10)) << int(mixed.r) << "," << int(mixed.b);
    // An inactive view draws nothing.
    blue->GetView()->SetActive(false);
    Capture();
    EXPECT_TRUE(Near(Pixel(290, 150), 255, 0, 0));
}

TEST_F(RenderTest, GroupAlphaFadesASubtreeAndHiddenViewsAreNotDrawn) {
    View* group = Box("group", {1000, 750}, {0, 0});
    Image* red = Box("red", {500, 500}, {0, 0})->AddComponent<Image>();
    red->color = Color::Rgb(0xFF0000);
    // The boxes share one centre, so hanging them under new parents does not move them. The chain
    // is now group, red, white, with the fade at its top.
    red->GetView()->SetParent(group);
    Image* white = Box("white", {100, 100}, {0, 0})->AddComponent<Image>();
    white->GetView()->SetParent(red->GetView());
    auto* alpha = group->AddComponent<GroupAlpha>();
    alpha->alpha = 0.5f;
    Capture();
    // Each at half its alpha: red over the background (0x55, 0xA9, 0xFF),
    // white over that.
    EXPECT_TRUE(Near(Pixel(120, 150), 0xAA, 0x55, 0x80, 8)) << "red at half";
    // The fade is applied to each image and not to the finished group: white at half over the
    // already mixed red gives (0xAA + 0xFF) / 2 = 0xD5 in the red channel. Fading the flattened
    // group would leave no red here and give about (0xAA, 0xD4, 0xFF).
    EXPECT_TRUE(Near(Pixel(200, 150), 0xD5, 0xAA, 0xBF, 8)) << "white at half";
    alpha->alpha = 0;
    Capture();
    EXPECT_TRUE(Near(Pixel(200, 150), 0x55, 0xA9, 0xFF));
    // Full alpha is restored first, so that only the hidden flag can explain the missing boxes.
    alpha->alpha = 1;
    group->SetHidden(true);
    Capture();
    EXPECT_TRUE(Near(Pixel(200, 150), 0x55, 0xA9, 0xFF)) << "hidden: not drawn";
}

// A progress bar at nought: its fill has no width and leaves no sliver
// of colour at the bar's start, whether the fill is a gradient or a panel.
TEST_F(RenderTest, AnEmptyProgressFillDrawsNothing) {
    Box("white", {1000, 750}, {0, 0})->AddComponent<Image>()->color = Color::Rgb(0xFFFFFF);
    for (const bool gradient : {true, false}) {
        SCOPED_TRACE(gradient ? "gradient fill" : "panel fill");
        // 500 × 100 units centred: pixels 100 to 300 across, 130 to 170 down.
        View* bar = Box(gradient ? "bar" : "panelBar", {500, 100}, {0, 0});
        View* fill = bar->CreateChild("Fill");
        if (gradient) {
            auto* g = fill->AddComponent<Gradient>();
            g->from = g->to = Color::Rgb(0x00A000);
            g->cornerRadius = 40;
        } else {
            auto* image = fill->AddComponent<Image>();
            image->color = Color::Rgb(0x00A000);
            image->cornerRadius = 40;
        }
        auto* slider = bar->AddComponent<Slider>();
        slider->SetValue(0);
        Capture();
        int coloured = 0;
        for (int y = 120; y < 180; ++y)
            for (int x = 90; x < 310; ++x) coloured += !Near(Pixel(x, y), 255, 255, 255, 8);
        EXPECT_EQ(coloured, 0) << "pixels of an empty fill";
        slider->SetValue(0.5f);
        Capture();
        EXPECT_TRUE(Near(Pixel(150, 150), 0x00, 0xA0, 0x00, 8)) << "half full";
        EXPECT_TRUE(Near(Pixel(250, 150), 255, 255, 255, 8));
        bar->SetActive(false);
    }
}

TEST_F(RenderTest, AHoleMaskDarkensEverythingButItsHoleInAnyShapeAndTurn) {
    Box("under", {1000, 750}, {0, 0})->AddComponent<Image>()->color = Color::Rgb(0xFFFFFF);
    View* dim = Box("dim", {1000, 750}, {0, 0});
    dim->AddComponent<Image>()->color = Color::Rgb(0x000000);
    auto* mask = dim->AddComponent<HoleMask>();
    // The mask is not handed this view; it is simply the child named "Hole". Its size and rotation
    // are changed through its own Rect.
    View* hole = dim->CreateChild("Hole");
    hole->Rect().SetSize({250, 250});  // 100 × 100 pixels in the middle
    Capture();
    EXPECT_TRUE(Near(Pixel(200, 150), 255, 255, 255)) << "inside the hole";
    // The hole spans columns 150 to 250, so 245 and 255 sit five pixels to either side of its
    // right edge.
    EXPECT_TRUE(Near(Pixel(245, 150), 255, 255, 255));
    EXPECT_TRUE(Near(Pixel(255, 150), 0, 0, 0)) << "just outside";
    EXPECT_TRUE(Near(Pixel(10, 10), 0, 0, 0));
    // An ellipse: the corners of its box stay dark.
    mask->shape = HoleMask::Shape::Ellipse;
    Capture();
    EXPECT_TRUE(Near(Pixel(200, 150), 255, 255, 255));
    // The ellipse has a radius of 50 pixels here, and this point is 45 off the centre both ways,
    // about 64 away. It was inside the rectangular hole.
    EXPECT_TRUE(Near(Pixel(155, 105), 0, 0, 0)) << "corner of the ellipse's box";
    // A turned rectangle: a diamond.
    mask->shape = HoleMask::Shape::Rect;
    // Half the diagonal of the 100-pixel square is about 71, so the diamond's top reaches row 79.
    // Row 85 is thus inside it, although the unturned square began at row 100. The point (155,
    // 105) is now out, because 45 + 45 = 90 exceeds 71.
    hole->Rect().localRotation = 45;
    Capture();
    EXPECT_TRUE(Near(Pixel(200, 150), 255, 255, 255));
    EXPECT_TRUE(Near(Pixel(200, 85), 255, 255, 255)) << "the diamond's top point reaches up";
    EXPECT_TRUE(Near(Pixel(155, 105), 0, 0, 0)) << "the unturned corner is dark";
}

TEST_F(RenderTest, AMaskTurnedWithItsViewClipsToTheTurnedRectangle) {
    View* card = Box("card", {250, 250}, {0, 0});  // 100 × 100 pixels in the middle
    card->AddComponent<Mask>();
    // The child turns along with the card, but it is far larger, so the edge seen in the frame is
    // that of the mask.
    card->Rect().localRotation = 45;
    View* picture = card->CreateChild("picture");
    picture->Rect().SetSize({1000, 1000});
    picture->AddComponent<Image>()->color = Color::Rgb(0xFF0000);
    Capture();
    EXPECT_TRUE(Near(Pixel(200, 150), 255, 0, 0));
    EXPECT_TRUE(Near(Pixel(200, 85), 255, 0, 0)) << "the turned square's top point";
    // The picture does cover this point, as 45 + 45 = 90 is well within its half diagonal of about
    // 283 pixels. Only the mask can leave the background showing.
    EXPECT_TRUE(Near(Pixel(155, 105), 0x55, 0xA9, 0xFF)) << "outside the turned square";
    EXPECT_TRUE(Near(Pixel(10, 10), 0x55, 0xA9, 0xFF));
}

TEST_F(RenderTest, TranslucentColoursInALayerAreAsLightAsOnTheScreen) {
    // Half-transparent white over black is mid grey, whether it is drawn
    // straight on the screen, around a shaped hole or in a turned mask,
    // both of which draw on a layer first.
    Box("black", {1000, 750}, {0, 0})->AddComponent<Image>()->color = Color::Rgb(0x000000);
    View* veil = Box("veil", {1000, 750}, {0, 0});
    veil->AddComponent<Image>()->color = Color{1, 1, 1, 0.5f};
    Capture();
    // Kept as the reference for both layered cases. A layer whose colours had their alpha applied
    // twice would give about 64 instead of 128.
    const SDL_Color straight = Pixel(20, 20);
    EXPECT_TRUE(Near(straight, 128, 128, 128, 2));
    veil->AddComponent<HoleMask>()->shape = HoleMask::Shape::Ellipse;
    // The hole is a circle of 20 pixels radius around the centre, so the sample at (20, 20) is
    // plain veil.
    veil->CreateChild("Hole")->Rect().SetSize({100, 100});
    Capture();
    EXPECT_TRUE(Near(Pixel(20, 20), straight.r, straight.g, straight.b, 2)) << "around a hole";
    EXPECT_TRUE(Near(Pixel(200, 150), 0, 0, 0)) << "inside the hole";
    // The veil has to go before the card is tested: outside the card the frame must be pure black
    // again.
    View::Destroy(veil);
    View* card = Box("card", {250, 250}, {0, 0});
    card->AddComponent<Mask>();
    card->Rect().localRotation = 30;
    card->CreateChild("glass")->AddComponent<Image>()->color = Color{1, 1, 1, 0.5f};
    // Stretched, the glass fills the card exactly, so everything seen through the mask is one even
    // layer of half-transparent white.
    card->Find("glass")->Rect().Stretch();
    Capture();
    EXPECT_TRUE(Near(Pixel(200, 150), straight.r, straight.g, straight.b, 2)) << "in a turned mask";
    EXPECT_TRUE(Near(Pixel(20, 20), 0, 0, 0));
}

TEST_F(RenderTest, AMaskSkipsOnlyChildrenItHidesEntirely) {
    // The mask's window: 400 x 200 units in the middle, pixels 120..280 x 110..190.
    View* list = Box("List", {400, 200}, {0, 0});
    // The mask's view has no image of its own, so places its children leave free show the
    // background.
    list->AddComponent<Mask>();
    const auto child = [](View* parent, const char* name, Vec2 size, Vec2 pos, Uint32 rgb) {
        View* v = parent->CreateChild(name);
        v->Rect().SetSize(size);
        v->Rect().localPosition = {pos.x, pos.y, 0};
        v->AddComponent<Image>()->color = Color::Rgb(rgb);
        return v;
    };
    // Half in the window: the inside half draws, the rest is clipped.
    child(list, "Partly", {200, 100}, {0, 100}, 0xFF0000);
    // Wholly outside, but its badge sticks back into the window.
    View* away = child(list, "Away", {100, 50}, {0, -300}, 0x0000FF);
    // The badge's offset of +300 cancels its parent's -300, which puts it in the middle of the
    // window. Skipping a whole subtree because its top view is outside would lose it.
    child(away, "Badge", {60, 60}, {0, 300}, 0x00FF00);
    // Wholly outside with everything it holds.
    View* gone = child(list, "Gone", {100, 50}, {150, -400}, 0x0000FF);
    child(gone, "Icon", {20, 20}, {0, 0}, 0x0000FF);
    Capture();
    EXPECT_TRUE(Near(Pixel(200, 120), 255, 0, 0)) << "the half inside the window";
    EXPECT_FALSE(Near(Pixel(200, 100), 255, 0, 0)) << "the half outside is clipped";
    EXPECT_TRUE(Near(Pixel(200, 150), 0, 255, 0)) << "a child sticking into the window";
    // The count belongs to the frame just drawn. Comparing it with the next one cancels out the
    // other views, whose share stays the same.
    const int hidden = window_->Scene().DrawnCount();
    // Moved up to canvas y = -50, the row covers pixels 240..280 × 160..180, wholly inside the
    // window. Its icon comes with it, hence two more drawn.
    gone->Rect().localPosition = {150, -50, 0};
    Capture();
    EXPECT_TRUE(Near(Pixel(260, 170), 0, 0, 255));
    EXPECT_EQ(window_->Scene().DrawnCount() - hidden, 2)
        << "the hidden row and its icon were skipped";
}

// Arranges its view by the screen's shape, as the map's panels do: green
// and at the top on a wide screen, blue and at the bottom otherwise.
class ShapeFollower : public Component {
  protected:
    // Reacts to the resize itself, so the new arrangement does not have to wait for the next
    // Update.
    void OnScreenResized() override { Arrange(); }
    // Covers the first frame, when the view needs arranging though the screen has not changed its
    // size.
    void Update() override { Arrange(); }

  private:
    void Arrange() {
        // 400 × 300 has an aspect of 1.33 and counts as narrow, 600 × 200 has 3 and counts as
        // wide.
        const bool wide = Screen::Main().Aspect() > 1.5f;
        GetView()->GetComponent<Image>()->color = Color::Rgb(wide ? 0x00FF00 : 0x0000FF);
        GetView()->Rect().localPosition = {0, wide ? 300.0f : -300.0f, 0};
    }
};

TEST_F(RenderTest, AResizedScreenIsDrawnInItsNewLayoutBeforeAnyFrameRuns) {
    // A row aligned to the right edge, a panel that follows the screen's
    // shape, and a popup's dimmed backdrop over both.
    View* row = Root().CreateChild("Row");
    // The row spans the full screen, so its right edge moves when the canvas gets wider.
    row->Rect().Stretch();
    row->AddComponent<HorizontalLayoutGroup>()->childAlignment =
        LayoutGroup::Alignment::MiddleRight;
    View* cell = row->CreateChild("Cell");
    cell->Rect().SetSize({100, 100});
    cell->AddComponent<Image>()->color = Color::Rgb(0xFF0000);
    View* follower = Box("Follower", {100, 100}, {0, 0});
    follower->AddComponent<Image>();
    follower->AddComponent<ShapeFollower>();
    View* backdrop = Root().CreateChild("Popup");
    backdrop->Rect().Stretch();
    // The half-black cover halves the colours beneath it, which is why 128 is expected below where
    // the images themselves use 255.
    backdrop->AddComponent<Image>()->color = Color{0, 0, 0, 0.5f};
    Capture();
    // 400 x 300: the canvas is 1000 units wide, the cell at its right edge.
    EXPECT_TRUE(Near(Pixel(390, 150), 128, 0, 0)) << "the cell at the right edge";
    EXPECT_TRUE(Near(Pixel(200, 270), 0, 0, 128)) << "the follower is low on a narrow screen";

    // The window grows to 600 x 200 (a canvas 2250 units wide) and the
    // picture is taken before any frame runs.
    window_ = GameWindow::OpenOffscreen(600, 200);
    ASSERT_NE(window_, nullptr);
    // No tick here: layout and follower must be right from the resize and the render alone.
    Capture(false);
    EXPECT_TRUE(Near(Pixel(595, 100), 128, 0, 0)) << "the row is laid out for the new width";
    // The cell's old centre, 450 units right of the middle, would now fall on column 300 + 450 ×
    // 200 / 750 = 420.
    EXPECT_FALSE(Near(Pixel(420, 100), 128, 0, 0)) << "nothing left at the old width's edge";
    EXPECT_TRUE(Near(Pixel(300, 20), 0, 128, 0)) << "the follower moved up and turned green";
    // Row 180 is where the follower would be if it had stayed at -300 units: 100 + 300 × 200 /
    // 750.
    EXPECT_FALSE(Near(Pixel(300, 180), 0, 0, 128));
}

TEST_F(RenderTest, SpritesLoadFromPngAndJpegAndMissingOnesAreLogged) {
    std::filesystem::create_directories(dir_.path() / "Images");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 200, 0, 255));
    ASSERT_EQ(IMG_SavePNG(s, (dir_.path() / "Images/green.png").string().c_str()), 0);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 250, 250, 0, 255));
    ASSERT_EQ(IMG_SaveJPG(s, (dir_.path() / "Images/yellow.jpg").string().c_str(), 95), 0);
    SDL_FreeSurface(s);

    // Sprites are named without an extension; the same kind of name finds a PNG here and a JPEG in
    // the next line.
    Box("png", {200, 200}, {-250, 0})->AddComponent<Image>()->sprite = "Images/green";
    Box("jpg", {200, 200}, {250, 0})->AddComponent<Image>()->sprite = "Images/yellow";
    Box("gone", {200, 200}, {0, 0})->AddComponent<Image>()->sprite = "Images/nowhere";
    // Comes after the missing sprite in the tree, so it shows whether drawing goes on past the
    // failure.
    Image* after = Box("after", {50, 50}, {0, -250})->AddComponent<Image>();
    after->color = Color::Rgb(0xFF00FF);
    Log::Capture log;
    Capture();
    EXPECT_TRUE(Near(Pixel(100, 150), 0, 200, 0));
    // JPEG is lossy, hence the wider tolerance.
    EXPECT_TRUE(Near(Pixel(290, 150), 250, 250, 0, 12));
    EXPECT_TRUE(Near(Pixel(200, 150), 0x55, 0xA9, 0xFF)) << "a missing sprite draws nothing";
    EXPECT_TRUE(Near(Pixel(200, 250), 255, 0, 255)) << "and the rest still draws";
    EXPECT_TRUE(log.Contains("Sprite not found: Images/nowhere"));
    EXPECT_EQ(window_->Scene().Textures().Count(), 2u) << "the missing one is no texture";
    // Emptied so that the check below sees the second frame's messages alone.
    log.Clear();
    Capture();
    EXPECT_FALSE(log.Contains("Sprite not found")) << "logged once";
}

TEST_F(RenderTest, ATintedSpriteLooksTheSameFadingAndSteady) {
    // A picture of soft alpha (a frost edge), scaled, tinted and translucent
    // over a dark panel. While a fade changes its tint the renderer tints
    // it; a tint held for two frames is drawn from a copy with the tint in
    // its pixels. Both must look alike.
    std::filesystem::create_directories(dir_.path() / "Images");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            px[y * (s->pitch / 4) + x] = SDL_MapRGBA(
                s->format, 200, static_cast<Uint8>(120 + y * 4), 40, static_cast<Uint8>(x * 4));
    ASSERT_EQ(IMG_SavePNG(s, (dir_.path() / "Images/soft.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    Box("panel", {1000, 750}, {0, 0})->AddComponent<Image>()->color = Color::Rgb(0x203040);
    Image* frost = Box("frost", {600, 300}, {0, 0})->AddComponent<Image>();
    frost->sprite = "Images/soft";
    const int xs[] = {90, 150, 200, 260, 315}, ys[] = {95, 150, 200};
    const auto sample = [&] {
        std::vector<SDL_Color> out;
        for (int y : ys)
            for (int x : xs) out.push_back(Pixel(x, y));
        return out;
    };
    const Color steady{0.9f, 0.7f, 1.0f, 0.85f};
    std::vector<SDL_Color> fading;
    for (float a : {0.5f, 0.7f, steady.a}) {
        frost->color = Color{steady.r, steady.g, steady.b, a};
        Capture();
        fading = sample();
    }
    Capture();
    Capture();
    SDL_Texture* source = window_->Scene().Textures().Get("Images/soft");
    const SDL_Color tint{steady.R8(), steady.G8(), steady.B8(), steady.A8()};
    EXPECT_TRUE(window_->Scene().Textures().Scaled(source, 240, 120, tint).tinted)
        << "a steady tint is drawn from a tinted copy";
    const std::vector<SDL_Color> held = sample();
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_TRUE(Near(held[i], fading[i].r, fading[i].g, fading[i].b, 2))
            << "sample " << i << ": " << int(held[i].r) << "," << int(held[i].g) << ","
            << int(held[i].b) << " against " << int(fading[i].r) << "," << int(fading[i].g) << ","
            << int(fading[i].b);
        EXPECT_FALSE(Near(held[i], 0x20, 0x30, 0x40, 2) && i % 5 != 0) << "the frost shows";
    }
}

TEST_F(RenderTest, AnOpaquePictureShowsItsTintFromTheFirstFrame) {
    // Scaled, opaque, and tinted darker: tinted by the renderer in the first
    // frame, from a tinted copy once the tint has held.
    std::filesystem::create_directories(dir_.path() / "Images");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 50, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 200, 200, 255));
    ASSERT_EQ(IMG_SavePNG(s, (dir_.path() / "Images/photo.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    Image* photo = Box("photo", {500, 400}, {0, 0})->AddComponent<Image>();
    photo->sprite = "Images/photo";
    photo->color = Color::Rgb(0x808080);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        Capture();
        EXPECT_TRUE(Near(Pixel(200, 150), 100, 100, 100, 3));
    }
    photo->color = Color::Rgb(0xFFFFFF);
    Capture();
    EXPECT_TRUE(Near(Pixel(200, 150), 200, 200, 200, 3)) << "untinted again";
}

TEST_F(RenderTest, AFrameOfClearMiddleDrawsItsEdgesOnly) {
    // A border two pixels wide round a clear middle, with a speck in it,
    // scaled over a panel: only the parts with something in them are
    // copied, and everything in them shows.
    std::filesystem::create_directories(dir_.path() / "Images");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    const Uint32 red = SDL_MapRGBA(s->format, 255, 0, 0, 255);
    for (const SDL_Rect& r :
         {SDL_Rect{0, 0, 200, 6}, SDL_Rect{0, 94, 200, 6}, SDL_Rect{0, 0, 6, 100},
          SDL_Rect{194, 0, 6, 100}, SDL_Rect{120, 40, 10, 10}})
        SDL_FillRect(s, &r, red);
    ASSERT_EQ(IMG_SavePNG(s, (dir_.path() / "Images/frame.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    Box("panel", {1000, 750}, {0, 0})->AddComponent<Image>()->color = Color::Rgb(0x203040);
    Box("frame", {750, 500}, {0, 0})->AddComponent<Image>()->sprite = "Images/frame";
    Capture();
    // 300 × 200 pixels from (50, 50): the border 9 by 12 pixels, the speck
    // at 230..245 across and 130..150 down.
    const SDL_Color panel{0x20, 0x30, 0x40, 255};
    for (auto [x, y] :
         {std::pair{53, 150}, {346, 60}, {200, 53}, {100, 246}, {237, 140}, {349, 150}, {200, 249}})
        EXPECT_TRUE(Near(Pixel(x, y), 255, 0, 0, 8)) << x << "," << y;
    for (auto [x, y] : {std::pair{70, 70}, {200, 150}, {330, 230}, {160, 140}})
        EXPECT_TRUE(Near(Pixel(x, y), panel.r, panel.g, panel.b, 2)) << x << "," << y;
    SDL_Texture* frame = window_->Scene().Textures().Get("Images/frame");
    const TextureCache::Copy copy = window_->Scene().Textures().Scaled(frame, 300, 200);
    ASSERT_NE(copy.pieces, nullptr);
    EXPECT_FALSE(copy.pieces->empty()) << "the clear middle is left out";
}

TEST_F(RenderTest, AnOpaqueGradientLandsInTreeOrderWithinItsMask) {
    // A panel, then an opaque gradient larger than the screen inside a mask
    // over the left half, then a box over the gradient: each lands over
    // what came before, and the gradient nowhere outside its mask.
    Box("red", {1000, 750}, {0, 0})->AddComponent<Image>()->color = Color::Rgb(0xFF0000);
    View* mask = Box("mask", {500, 750}, {-250, 0});
    mask->AddComponent<Mask>();
    View* fill = mask->CreateChild("Fill");
    fill->Rect().SetSize({1200, 1000});
    auto* g = fill->AddComponent<Gradient>();
    g->from = g->to = Color::Rgb(0x00A000);
    Box("blue", {100, 100}, {-250, 0})->AddComponent<Image>()->color = Color::Rgb(0x0000FF);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        Capture();
        EXPECT_TRUE(Near(Pixel(20, 20), 0, 0xA0, 0));
        EXPECT_TRUE(Near(Pixel(190, 280), 0, 0xA0, 0));
        EXPECT_TRUE(Near(Pixel(100, 150), 0, 0, 255)) << "the box is over the gradient";
        EXPECT_TRUE(Near(Pixel(210, 150), 255, 0, 0)) << "nothing outside the mask";
        EXPECT_TRUE(Near(Pixel(390, 290), 255, 0, 0));
    }
}

TEST_F(RenderTest, TextsDrawWithTheirFontsAndAMissingFontFallsBack) {
    View* v = Box("label", {900, 300}, {0, 0});
    Text* t = v->AddComponent<Text>();
    t->SetText("<b>WWWW</b> <color=#FF0000>MMMM</color>");
    t->fontSize = 120;
    t->color = Color::Rgb(0x000000);
    Capture();
    int dark = 0, red = 0;
    for (int y = 0; y < 300; y += 2)
        for (int x = 0; x < 400; x += 2) {
            const SDL_Color c = Pixel(x, y);
            // The narrow limits count solid letter strokes and leave out blended edges. The blue
            // background meets neither condition.
            if (c.r < 40 && c.g < 40 && c.b < 40) ++dark;
            if (c.r > 200 && c.g < 60 && c.b < 60) ++red;
        }
    EXPECT_GT(dark, 100);
    EXPECT_GT(red, 100);

    Log::Capture log;
    // Changing the font on a text that has already been drawn must trigger a new lookup.
    t->font = "NoSuchFontFace";
    Capture();
    EXPECT_TRUE(log.Contains("Font not found: NoSuchFontFace"));
    EXPECT_FALSE(FontCache::FindFile("Comfortaa-Bold").empty()) << "fonts-comfortaa is installed";
}

TEST_F(RenderTest, TouchingLettersAndTheirOutlinesArePaintedOnce) {
    Box("white", {1000, 750}, {0, 0})->AddComponent<Image>()->color = Color::Rgb(0xFFFFFF);
    Text* t = Box("label", {900, 300}, {0, 0})->AddComponent<Text>();
    t->SetText("WWW");
    t->fontSize = 200;
    t->outline = 14;  // wide enough for neighbours' outlines to overlap
    t->outlineColor = Color{0, 0, 1, 0.5f};
    Capture();
    // Half blue over white is (127, 127, 255); painted twice it would be
    // (64, 64, 255).
    int outlined = 0, twice = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const SDL_Color c = Pixel(x, y);
            if (Near(c, 127, 127, 255, 12)) ++outlined;
            if (c.r < 100 && c.b > 200) ++twice;
        }
    // Proves that outlines were drawn at all; without them the count of doubly painted pixels
    // would be zero as well.
    EXPECT_GT(outlined, 200);
    EXPECT_EQ(twice, 0);
}

// A slanted face's last digit leans past its advance; the lean is drawn,
// not cut at the pen's end, and the block is aligned with it.
TEST_F(RenderTest, TheLeanOfASlantedLastDigitIsDrawn) {
    Box("white", {1000, 750}, {0, 0})->AddComponent<Image>()->color = Color::Rgb(0xFFFFFF);
    // 900 × 300 units centred: pixels 20 to 380 across.
    Text* t = Box("label", {900, 300}, {0, 0})->AddComponent<Text>();
    t->SetText("17");
    t->font = "Lobster";
    t->fontSize = 250;  // 100 pixels
    t->color = Color::Rgb(0x000000);
    t->align = Text::Align::Left;
    TextLayout layout;
    ASSERT_TRUE(layout.Lay(*t, 100, 0, 0));
    const TextLayout::Piece& digits = layout.Pieces().at(0);
    ASSERT_GT(layout.Ink().right - (digits.x + digits.width), 2) << "the 7 leans past its advance";
    const auto rightmostInk = [this] {
        int rightmost = -1;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                if (Pixel(x, y).r < 128) rightmost = std::max(rightmost, x);
        return rightmost;
    };
    Capture();
    EXPECT_NEAR(rightmostInk(), 20 + layout.Ink().right - 1, 1);
    t->align = Text::Align::Right;
    Capture();
    EXPECT_LE(rightmostInk(), 380);
    EXPECT_GE(rightmostInk(), 378);
}

TEST_F(RenderTest, ScreenshotsFailCleanlyOnABadPath) {
    Log::Capture log;
    // A tick of zero seconds runs a frame without advancing time.
    FrameLoop::Main().Tick(0);
    window_->Render();
    EXPECT_FALSE(window_->SaveScreenshot((dir_.path() / "no/such/folder/x.png").string()));
    EXPECT_TRUE(log.Contains("Screenshot could not be saved"));
}

TEST(GameWindowTest, TheScreenFollowsTheWindowSize) {
    // The dummy video driver of the tests still gives windows.
    auto window = GameWindow::OpenWindow("test", 800, 600);
    // On a machine where no window can be opened the test is skipped and does not fail.
    if (!window) GTEST_SKIP() << "no video driver";
    EXPECT_EQ(Screen::Main().Width(), 800);
    EXPECT_EQ(Screen::Main().Height(), 600);
    EXPECT_TRUE(window->PumpEvents());
    window->Render();
    EXPECT_FALSE(window->IsHeadless());
}

}  // namespace
}  // namespace twinsight
