#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/engine/GroupAlpha.h"
#include "platform/engine/Mask.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Text.h"
#include "platform/engine/TextFit.h"
#include "platform/engine/View.h"
#include "platform/render/TextLayout.h"

namespace twinsight {
namespace {

// On the 1334 × 750 screen one canvas unit is one pixel.
class TextFitTest : public testing::EngineTest {
  protected:
    Text* Label(View& parent, const char* name, const char* words, Vec2 size, Vec2 at = {0, 0}) {
        View* v = parent.CreateChild(name);
        v->Rect().SetSize(size);
        v->Rect().localPosition = {at.x, at.y, 0};
        Text* t = v->AddComponent<Text>();
        t->SetText(words);
        t->fontSize = 40;
        return t;
    }
    TextFit fit_;
};

TEST_F(TextFitTest, ReportsTheEdgesEachTextsGlyphsPass) {
    Label(Root(), "Fits", "Play", {300, 60});
    Text* wide = Label(Root(), "Wide", "Keine Werbung", {150, 60});
    wide->wrap = false;
    // Four lines in a box two lines high, centred up and down.
    Label(Root(), "Tall", "so many words wrap onto four lines here", {200, 90});
    Text* top = Label(Root(), "Top", "so many words wrap onto four lines here", {200, 90});
    top->valign = Text::VAlign::Top;

    const auto found = fit_.Overflows();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].path, "Wide");
    EXPECT_EQ(found[0].text, "Keine Werbung");
    EXPECT_GT(found[0].left, 20);
    EXPECT_NEAR(found[0].left, found[0].right, 3.0f);  // centred
    EXPECT_EQ(found[0].top + found[0].bottom, 0);
    EXPECT_NE(found[0].Describe().find("Wide: \"Keine Werbung\" leaves its rectangle by"),
              std::string::npos);
    EXPECT_EQ(found[1].path, "Tall");
    EXPECT_GT(found[1].top, 20);
    EXPECT_GT(found[1].bottom, 20);
    EXPECT_EQ(found[1].left + found[1].right, 0);
    EXPECT_EQ(found[2].path, "Top");
    EXPECT_EQ(found[2].top, 0);
    EXPECT_GT(found[2].bottom, 2 * found[1].bottom - 2);
}

// A slanted face leans its last digit past the pen's end: a rectangle as
// wide as the digits' advances is too narrow by the lean, and one as wide
// as the glyphs holds them whatever the alignment.
TEST_F(TextFitTest, CountsTheLeanOfASlantedFaceAndOutlines) {
    Text* timer = Label(Root(), "Timer", "15:37", {1000, 60});
    timer->font = "Lobster";
    timer->align = Text::Align::Right;
    TextLayout layout;
    ASSERT_TRUE(layout.Lay(*timer, 40, 0, 0));
    ASSERT_EQ(layout.Pieces().size(), 1u);
    const TextLayout::Piece& digits = layout.Pieces()[0];
    const int lean = layout.Ink().right - (digits.x + digits.width);
    ASSERT_GT(lean, 1) << "the slanted face's 7 reaches past its advance";

    timer->GetView()->Rect().SetSize({static_cast<float>(digits.width), 60});
    auto found = fit_.Overflows();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].left + found[0].right, lean, 1.0f);

    timer->GetView()->Rect().SetSize({static_cast<float>(layout.Width() + 2), 60});
    for (const auto align : {Text::Align::Left, Text::Align::Center, Text::Align::Right}) {
        timer->align = align;
        EXPECT_TRUE(fit_.Overflows().empty()) << static_cast<int>(align);
    }
    timer->outline = 4;
    found = fit_.Overflows();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_GT(found[0].left + found[0].right, 4);
}

TEST_F(TextFitTest, LooksOnlyAtTextsThePlayerSees) {
    const auto overflowing = [](Text* t) { t->wrap = false; };
    overflowing(Label(Root(), "Inactive", "far too long for it", {40, 60}));
    Root().Find("Inactive")->SetActive(false);
    overflowing(Label(Root(), "Hidden", "far too long for it", {40, 60}));
    Root().Find("Hidden")->SetHidden(true);
    overflowing(Label(Root(), "Clear", "far too long for it", {40, 60}));
    Root().Find("Clear")->GetComponent<Text>()->color.a = 0;
    overflowing(Label(Root(), "Faded", "far too long for it", {40, 60}));
    Root().Find("Faded")->AddComponent<GroupAlpha>()->alpha = 0;
    overflowing(Label(Root(), "Away", "far too long for it", {40, 60}, {5000, 0}));
    // A list row scrolled out of its window.
    View* window = Root().CreateChild("Window");
    window->Rect().SetSize({400, 100});
    window->AddComponent<Mask>();
    overflowing(Label(*window, "Row", "far too long for it", {40, 60}, {0, 300}));
    overflowing(Label(*window, "Shown", "far too long for it", {40, 60}));
    EXPECT_EQ(fit_.Overflows().size(), 1u);
    EXPECT_EQ(fit_.Overflows()[0].path, "Window/Shown");

    // Popups live among the objects kept across scenes.
    View* popup = Scenes::Main().PersistentRoot()->CreateChild("Popup");
    overflowing(Label(*popup, "Title", "far too long for it", {40, 60}));
    bool seen = false;
    for (const auto& o : fit_.Overflows()) seen = seen || o.path.ends_with("Popup/Title");
    EXPECT_TRUE(seen);
}

// A list cuts what runs past its sides, not a row scrolled half out of it;
// a mask cuts on every side.
TEST_F(TextFitTest, ReportsGlyphsCutByAListsSidesOrAMask) {
    View* list = Root().CreateChild("List");
    list->Rect().SetSize({300, 200});
    list->AddComponent<ScrollView>();
    // Fits its own rectangle, which runs 50 units past the list's right side.
    Label(*list, "Wide", "standings", {300, 60}, {100, 0})->align = Text::Align::Right;
    Label(*list, "HalfOut", "standings", {300, 60}, {0, 100});
    View* card = Root().CreateChild("Card");
    card->Rect().SetSize({200, 40});
    card->Rect().localPosition = {0, -300, 0};
    card->AddComponent<Mask>();
    Label(*card, "Caption", "Sternentruhe", {400, 80});

    const auto found = fit_.Overflows();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, "List/Wide");
    EXPECT_EQ(found[0].cutBy, "List");
    EXPECT_GT(found[0].right, 20);
    EXPECT_EQ(found[0].top + found[0].bottom + found[0].left, 0);
    EXPECT_NE(found[0].Describe().find("is cut by List by"), std::string::npos);
    EXPECT_EQ(found[1].path, "Card/Caption");
    EXPECT_EQ(found[1].cutBy, "Card");
    EXPECT_GT(found[1].left, 0);
    EXPECT_GT(found[1].right, 0);
}

}  // namespace
}  // namespace twinsight
