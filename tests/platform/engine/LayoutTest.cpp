/*
 * Builds small trees of views under the test root, lets a Tick lay them out, and compares the
 * resulting rectangles with positions worked out by hand. Corners turns a rectangle into canvas
 * coordinates, where the origin is the centre of the screen and y points up, so each expected
 * number can be derived from sizes, padding and spacing. Settings are plain fields on the
 * components, and the tests run a Tick after changing them, before they measure. The scroll tests
 * also wake the view and then drive it by pointer events or by setting its position. The last test
 * configures the same components from JSON.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/engine/GridLayoutGroup.h"
#include "platform/engine/HorizontalLayoutGroup.h"
#include "platform/engine/Input.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Templates.h"
#include "platform/engine/VerticalLayoutGroup.h"
#include "platform/engine/View.h"

namespace twinsight {
namespace {

using LayoutTest = testing::EngineTest;

// The lower-left and upper-right corners of a view's rectangle on the canvas.
std::pair<Vec2, Vec2> Corners(const View* v) {
    // Only the two extreme points are transformed, so they are the lower-left and upper-right
    // corners on the canvas just as long as the view and its parents are not rotated or mirrored,
    // which holds throughout these tests.
    const Affine m = v->LocalToCanvas();
    return {m.Apply(v->RectMin()), m.Apply(v->RectMax())};
}

// The slack of 0.01 canvas units absorbs float rounding. Both checks are non-fatal, so one wrong
// corner does not hide the ones after it.
void ExpectNear(Vec2 a, Vec2 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 0.01) << what;
    EXPECT_NEAR(a.y, b.y, 0.01) << what;
}

// The parent owns the new view; the pointer is for use within the test. No position is set, so a
// child that no layout moves stays centred on its parent.
View* Child(View& parent, const char* name, Vec2 size) {
    View* v = parent.CreateChild(name);
    v->Rect().SetSize(size);
    return v;
}

TEST_F(LayoutTest, AVerticalGroupStacksRowsInSiblingOrder) {
    View* list = Child(Root(), "list", {400, 300});  // canvas x -200..200, y -150..150
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    // The order is the two sides, then top, then bottom. The sides take 40 of the 400 units, and
    // the first row starts 5 below the upper edge.
    group->padding = {20, 20, 5, 5};
    group->childAlignment = LayoutGroup::Alignment::UpperCenter;
    View* a = Child(*list, "a", {100, 40});
    View* b = Child(*list, "b", {200, 60});
    // At 500 units this row is taller than the list, so if it were counted, c would land far from
    // the expected place.
    View* hidden = Child(*list, "hidden", {100, 500});
    hidden->SetActive(false);
    View* badge = Child(*list, "badge", {30, 30});
    // Centred at (170, 130) with a size of 30, the badge has its lower-left corner at (155, 115).
    // It also sits before c among the siblings, so it would shift c if the group counted it.
    badge->Rect().localPosition = {170, 130, 0};
    badge->AddComponent<LayoutElement>()->ignoreLayout = true;
    // Anchors of any kind are placed by their rectangles.
    View* c = Child(*list, "c", {100, 40});
    // These anchors tie c to the list's lower-left corner, unlike its centred siblings. The group
    // must still line up its rectangle with theirs.
    c->Rect().anchorMin = c->Rect().anchorMax = {0, 0};
    Tick();
    // The list's top is at 150, so a spans 145 down to 105. After a gap of 10, b spans 95 to 35,
    // and after another gap c starts at 25. Centring puts the right edges at half the widths, 50
    // and 100.
    ExpectNear(Corners(a).second, {50, 145}, "a: top, centred");
    ExpectNear(Corners(b).second, {100, 95}, "b: below a and the spacing");
    ExpectNear(Corners(c).second, {50, 25}, "c: an inactive row takes no room");
    ExpectNear(Corners(badge).first, {155, 115}, "an ignored child stays put");

    // The leaderboard moves a row by its sibling index: it moves on screen.
    c->SetSiblingIndex(0);
    // The new order shows in the rectangles once the group has laid out its rows again, hence
    // another Tick before measuring.
    Tick();
    ExpectNear(Corners(c).second, {50, 145}, "c moved to the top");
    ExpectNear(Corners(a).second, {50, 95}, "a below it");

    // Rows filling the width, and a list as tall as its rows about its pivot.
    group->stretchChildren = true;
    // Fitting leaves no spare height and stretching no spare width, so LowerRight has nothing left
    // to shift. The rows come out the same as with any other alignment.
    group->fitContent = true;
    group->childAlignment = LayoutGroup::Alignment::LowerRight;
    list->Rect().pivot = {0.5f, 1.0f};
    list->Rect().SetSize({400, 300});
    Tick();
    // Three rows of 40, 40 and 60, two gaps of 10 and padding of 5 above and below make 170. The
    // inactive row and the ignored badge add nothing.
    EXPECT_NEAR(list->Size().y, 40 + 40 + 60 + 2 * 10 + 10, 0.01);
    EXPECT_NEAR(b->Size().x, 360, 0.01);
    // The pivot is on the list's upper edge at the centre of the canvas, so that edge is at y 0
    // and the height extends downwards. The first row starts 5 below it, and its right edge is 200
    // less the side padding of 20.
    ExpectNear(Corners(c).second, {180, -5}, "fitted from the pivot at the top");
}

TEST_F(LayoutTest, AHorizontalGroupLinesUpAndAGridFillsRows) {
    View* bar = Child(Root(), "bar", {600, 100});
    auto* line = bar->AddComponent<HorizontalLayoutGroup>();
    line->spacing = 20;
    line->childAlignment = LayoutGroup::Alignment::MiddleRight;
    View* a = Child(*bar, "a", {100, 50});
    View* b = Child(*bar, "b", {80, 100});
    Tick();
    // The bar ends at x 300, so b covers 220 to 300 and, after a gap of 20, a covers 100 to 200.
    // MiddleRight centres each height on y 0, giving lower edges of -25 and -50.
    ExpectNear(Corners(a).first, {300 - 80 - 20 - 100, -25}, "a, then b, flush right");
    ExpectNear(Corners(b).first, {220, -50}, "b");

    // The emoji panel: 20 cells, as many columns as fit, rows from the top.
    View* panel = Child(Root(), "panel", {330, 100});
    panel->Rect().pivot = {0.5f, 1};
    panel->Rect().SetSize({330, 100});
    auto* grid = panel->AddComponent<GridLayoutGroup>();
    grid->cellSize = {60, 60};
    grid->spacing = {5, 5};
    grid->padding = {5, 5, 5, 5};
    grid->fitContent = true;
    // The cells start at 10 by 10, so a size of 60 afterwards can only come from the grid.
    for (int i = 0; i < 20; ++i) Child(*panel, "cell", {10, 10});
    Tick();
    // Padding leaves 320 of the 330 units, and 5 * 60 + 4 * 5 uses them exactly. A sixth column
    // would need 385. This is the boundary case, where a column that just fits must be counted.
    EXPECT_EQ(grid->ColumnCount(), 5) << "five cells and four gaps are 320 units";
    EXPECT_NEAR(panel->Size().y, 4 * 60 + 3 * 5 + 10, 0.01);
    ExpectNear(Corners(panel->Child(0)).first, {-160, -65}, "first cell top left");
    // Child 6 is in row 1, column 1 with five columns. One step is 60 + 5, so it lies 65 to the
    // right of and 65 below the first cell's corner at (-160, -65).
    ExpectNear(Corners(panel->Child(6)).first, {-95, -130}, "second row, second column");
    EXPECT_NEAR(panel->Child(19)->Size().x, 60, 0.01) << "cells take the cell size";
}

TEST_F(LayoutTest, AHorizontalScrollViewFollowsTheFingerAndItsContentFitsItsCards) {
    View* view = Child(Root(), "scroll", {400, 200});
    auto* scroll = view->AddComponent<ScrollView>();
    scroll->horizontal = true;
    // The scroll view is not handed its content, so it has to find this child itself. Both scroll
    // tests therefore build the child before they call Wake.
    View* content = Child(*view, "Content", {10, 200});
    auto* line = content->AddComponent<HorizontalLayoutGroup>();
    line->spacing = 10;
    line->fitContent = true;
    for (int i = 0; i < 5; ++i) Child(*content, "card", {150, 180});
    view->Wake();
    Tick();
    EXPECT_NEAR(content->Size().x, 5 * 150 + 4 * 10, 0.01);
    // The range is the part of the content that does not fit: 790 units of cards in a window of
    // 400 leave 390.
    EXPECT_NEAR(scroll->ScrollRange(), 790 - 400, 0.01);
    EXPECT_NEAR(scroll->NormalizedPosition(), 0, 1e-4) << "starts at the left";
    ExpectNear(Corners(content->Child(0)).first, {-200, -80}, "first card at the top left");
    // Drag 100 units to the left: the content follows.
    const auto pixel = [](float x) { return Screen::Main().CanvasToPixel({x, 0}); };
    // Positions are given in canvas units and converted to pixels, so the distance holds for
    // whatever size the screen has. Each event gets its own Tick, which spreads the drag over
    // several frames as a real finger would.
    Input::Main().QueuePixel(1, PointerEvent::Phase::Began, pixel(100));
    Tick();
    Input::Main().QueuePixel(1, PointerEvent::Phase::Moved, pixel(50));
    Tick();
    Input::Main().QueuePixel(1, PointerEvent::Phase::Moved, pixel(0));
    Tick();
    EXPECT_NEAR(Corners(content->Child(0)).first.x, -300, 1.0);
    Input::Main().QueuePixel(1, PointerEvent::Phase::Ended, pixel(0));
    Tick();
    // The finger is already up, so movement past -300 can only come from the glide.
    EXPECT_LT(Corners(content->Child(0)).first.x, -300) << "and glides on a little";
    // The glide may still be running here. Setting the position has to win over it, so that the
    // content's right edge rests on the window's edge at 200 after the next Tick.
    scroll->SetNormalizedPosition(1);
    Tick();
    EXPECT_NEAR(Corners(content->Child(4)).second.x, 200, 0.01) << "the last card at the right";
}

// A list whose window holds three whole rows, moved anywhere and snapped,
// shows whole rows only: three, the nearest to where it was.
TEST_F(LayoutTest, AListSnappedToRowsShowsNoRowInPart) {
    // Rows of 54 with 6 between and 4 before and after: a window of 182.
    View* view = Child(Root(), "list", {276, 182});
    // No layout group is added here: the scroll view stacks the rows itself, using its own spacing
    // and padding.
    auto* scroll = view->AddComponent<ScrollView>();
    scroll->spacing = 6;
    scroll->padding = 4;
    View* content = Child(*view, "Content", {276, 10});
    for (int i = 0; i < 8; ++i) Child(*content, "row", {262, 54});
    view->Wake();
    Tick();
    scroll->RebuildLayout();
    // Eight rows, seven gaps and the padding make 482, less the window of 182. The cases below
    // rely on this range of 300, so a different value ends the test.
    ASSERT_NEAR(scroll->ScrollRange(), 5 * 60, 0.01);
    const auto [windowLow, windowHigh] = Corners(view);
    // Normalised position (1 is the top) and the first row shown once snapped.
    const std::pair<float, int> cases[] = {{1.0f, 0},  {0.92f, 0}, {0.85f, 1}, {0.55f, 2},
                                           {0.43f, 3}, {0.12f, 4}, {0.0f, 5}};
    // The distance from the top is (1 - position) * 300 and one row step is 60. At 0.85 that is 45
    // units, or 0.75 of a step, which rounds to row 1; at 0.43 it is 171, or 2.85 steps, which
    // rounds to row 3.
    for (const auto& [position, first] : cases) {
        SCOPED_TRACE(position);
        scroll->SetNormalizedPosition(position);
        scroll->SnapToRows();
        for (int i = 0; i < 8; ++i) {
            const auto [low, high] = Corners(content->Child(static_cast<size_t>(i)));
            const bool shown = i >= first && i < first + 3;
            if (shown) {
                EXPECT_GE(low.y, windowLow.y - 0.01) << "row " << i;
                EXPECT_LE(high.y, windowHigh.y + 0.01) << "row " << i;
            } else {
                // A hidden row must lie wholly below or above the window. Snapped to row 1, the
                // window covers 60 to 242 from the content's top, while row 0 ends at 58 and row 4
                // starts at 244.
                EXPECT_TRUE(high.y <= windowLow.y + 0.01 || low.y >= windowHigh.y - 0.01)
                    << "row " << i << " lies outside";
            }
        }
    }
}

TEST_F(LayoutTest, TemplatesConfigureTheLayoutComponents) {
    std::vector<std::string> errors;
    auto view = Templates::Main().FromJson(nlohmann::json::parse(R"({
        "name": "Panel", "rect": {"size": [300, 300]},
        "components": [{"type": "GridLayoutGroup", "cellSize": [50, 40], "spacing": [2, 3],
                        "columns": 3, "padding": [1, 2, 3, 4], "childAlignment": "MiddleCenter",
                        "fitContent": true}],
        "children": [{"name": "Rows", "components": [
            {"type": "VerticalLayoutGroup", "spacing": 4, "stretchChildren": true},
            {"type": "GroupAlpha", "alpha": 0.5, "interactable": false},
            {"type": "HoleMask", "hole": "Hole", "shape": "ellipse", "cornerRadius": 6},
            {"type": "ScrollView", "horizontal": true},
            {"type": "LayoutElement", "ignoreLayout": true}]}]})"),
                                           "test", &errors);
    ASSERT_NE(view, nullptr);
    // The message is evaluated only if the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    auto* grid = view->GetComponent<GridLayoutGroup>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->cellSize, (Vec2{50, 40}));
    EXPECT_EQ(grid->columns, 3);
    // The third of four numbers is the top, the same order as in the brace initialisers above.
    EXPECT_EQ(grid->padding.top, 3);
    EXPECT_EQ(grid->childAlignment, LayoutGroup::Alignment::MiddleCenter);
    View* rows = view->Find("Rows");
    EXPECT_TRUE(rows->GetComponent<VerticalLayoutGroup>()->stretchChildren);
    EXPECT_TRUE(rows->GetComponent<ScrollView>()->horizontal);

    for (const char* bad : {R"({"type": "VerticalLayoutGroup", "childAlignment": "Top"})",
                            R"({"type": "HorizontalLayoutGroup", "padding": [1, 2]})",
                            R"({"type": "GridLayoutGroup", "cellSize": [0, 10]})",
                            R"({"type": "HoleMask", "shape": "star"})"}) {
        // Without clearing, an error from an earlier entry would let a later one pass. The four
        // entries are an unknown alignment, padding with too few numbers, a cell of zero width and
        // an unknown shape.
        errors.clear();
        Templates::Main().FromJson({{"name", "x"}, {"components", {nlohmann::json::parse(bad)}}},
                                   "test", &errors);
        EXPECT_FALSE(errors.empty()) << bad;
    }
}

}  // namespace
}  // namespace twinsight
