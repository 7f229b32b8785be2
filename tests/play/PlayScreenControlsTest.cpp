// The play screen's own controls in a real match: the keyboard (focus ring,
// Enter, Escape), zooming the pictures together (wheel, drag, double tap),
// the emoji chat, and the radar's aiming cover and the first tutorial's
// lit copies following a resized window.
#include <tuple>

#include "StartedMatchHarness.h"
#include "match/Game.h"
#include "platform/engine/Button.h"
#include "platform/engine/HoleMask.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/ScriptedInput.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Prefs.h"
#include "play/BoosterFlyCoins.h"
#include "play/BoosterFlyParticle.h"
#include "play/BoosterView.h"
#include "play/DifferenceShape.h"
#include "play/GameLeaderboardCell.h"
#include "play/GameLeaderboardEmoji.h"
#include "play/GameSide.h"
#include "play/KeyboardPlay.h"
#include "play/PictureZoom.h"
#include "play/tutorial/PopupTutorialBoosters.h"
#include "play/tutorial/PopupTutorialFirst.h"
#include "play/tutorial/PopupTutorialRadar.h"
#include "ui/ActiveTags.h"

namespace twinsight::testing {
namespace {

class PlayScreenControlsTest : public StartedMatchHarness {};

TEST_F(PlayScreenControlsTest, KeyboardMovesTheRingPressesAndOpensTheExit) {
    KeyboardPlay* keys = Keyboard();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->Focused(), nullptr);
    // Tab until the ring stands on the hint button, then Enter uses a hint.
    BoosterView* hint = nullptr;
    // The loop stops on the press that lands on the hint, so the ring still stands there for the
    // checks below. Twelve presses bound the search, and the hint's exact place in the order does
    // not matter.
    for (int i = 0; i < 12 && !hint; ++i) {
        Key("Tab");
        ASSERT_NE(keys->Focused(), nullptr);
        auto* booster = keys->Focused()->GetView()->GetComponent<BoosterView>();
        if (booster && booster->type == Boosters::Type::hint) hint = booster;
    }
    ASSERT_NE(hint, nullptr) << "the ring reaches the hint button";
    View* ring = Scenes::Main().Root()->FindDeep("FocusRing");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->ActiveSelf());
    EXPECT_NEAR(ring->WorldPosition().x, hint->GetView()->WorldPosition().x, 0.01);
    // Left goes back, Right comes back to it.
    Key("Left");
    EXPECT_NE(keys->Focused(), hint->button);
    Key("Right");
    EXPECT_EQ(keys->Focused(), hint->button);
    // With an empty stock the hint would be paid for with coins and the count below could not
    // fall, so there must be at least one.
    const int stock = App::Instance().user->boosters.hint;
    ASSERT_GT(stock, 0);
    Key("Return");
    EXPECT_EQ(App::Instance().user->boosters.hint, stock - 1);
    Frames(30);
    EXPECT_EQ(App::Instance().GetMyGame()->GetCurrentLevel()->GetPassedDifferencesCount(), 1);

    Key("Escape");
    EXPECT_TRUE(PopupsManager::PopupShowed(PopupsManager::Type::PopupExitGame));
    // Under the dialog the ring only visits the dialog's buttons.
    Key("Tab");
    ASSERT_NE(keys->Focused(), nullptr);
    View* popup = PopupsManager::Layer()->Child(PopupsManager::Layer()->ChildCount() - 1);
    bool inPopup = false;
    // Climbs from the focused button's view to the root and notes whether the popup is met on the
    // way.
    for (View* v = keys->Focused()->GetView(); v; v = v->Parent()) inPopup = inPopup || v == popup;
    EXPECT_TRUE(inPopup);
    Key("Escape");
    Frames(2);
    EXPECT_FALSE(PopupsManager::PopupShowed(PopupsManager::Type::PopupExitGame));
}

// The ring's button belonged to a dialog that Enter closed: the next frames
// reached into the destroyed button (a crash that cost the match's life).
TEST_F(PlayScreenControlsTest, TheRingLetsGoOfADialogsButtonThatClosed) {
    KeyboardPlay* keys = Keyboard();
    ASSERT_NE(keys, nullptr);
    const int lives = App::Instance().user->lives;
    Key("Escape");
    ASSERT_TRUE(PopupsManager::PopupShowed(PopupsManager::Type::PopupExitGame));
    for (int i = 0; i < 6 && !(keys->Focused() && keys->Focused()->GetView()->Name() == "No"); ++i)
        Key("Tab");
    ASSERT_NE(keys->Focused(), nullptr);
    ASSERT_EQ(keys->Focused()->GetView()->Name(), "No");
    Key("Return");
    Frames(30);
    EXPECT_FALSE(PopupsManager::PopupShowed(PopupsManager::Type::PopupExitGame));
    EXPECT_EQ(keys->Focused(), nullptr);
    EXPECT_EQ(App::Instance().user->lives, lives) << "the match goes on";
    EXPECT_EQ(Scenes::Main().CurrentName(), "Game");
}

// The settings and chat panels open over the right picture: presses on
// their buttons counted as misses on the picture below (three opened the
// penalty dialog).
TEST_F(PlayScreenControlsTest, PressesOnPanelsOverThePictureAreNoMisses) {
    Game* game = App::Instance().GetMyGame();
    ASSERT_NE(game, nullptr);
    const GameSide* right = Side(GameSide::kRightTag);
    int pressed = 0;
    for (const char* panel : {"Settings", "Chat"}) {
        SCOPED_TRACE(panel);
        View* toggle = nullptr;
        for (View* view : ScriptRunner::Pressables())
            if (view->Parent() && view->Parent()->Name() == panel &&
                (view->Name() == "Gear" || view->Name() == "Toggle"))
                toggle = view;
        ASSERT_NE(toggle, nullptr);
        ScriptedInput::TapWorld(Screen::CanvasToWorld(ScriptRunner::CentreOf(*toggle)));
        Frames(20);
        // A button of the open panel that lies over the right picture (an
        // emoji closes the chat, so one each).
        for (View* view : ScriptRunner::Pressables()) {
            const std::string path = view->Path();
            if (path.find(std::string("/") + panel + "/Panel/") == std::string::npos) continue;
            if (!right->GetView()->ContainsCanvasPoint(ScriptRunner::CentreOf(*view))) continue;
            if (view->Name() == "Exit") continue;  // leaves the match
            ScriptedInput::TapWorld(Screen::CanvasToWorld(ScriptRunner::CentreOf(*view)));
            Frames(10);
            ++pressed;
            break;
        }
    }
    EXPECT_GE(pressed, 2) << "buttons of the panels lie over the picture";
    EXPECT_EQ(game->statistics.miss_difference_count, 0);
}

TEST_F(PlayScreenControlsTest, WheelZoomsBothPicturesTogetherAndTapsStillFind) {
    GameSide* right = Side(GameSide::kRightTag);
    GameSide* left = Side(GameSide::kLeftTag);
    // One PictureZoom on the parent of the two sides serves both pictures.
    auto* zoom = right->GetView()->Parent()->GetComponent<PictureZoom>();
    ASSERT_NE(zoom, nullptr);
    DifferenceShape* zone = right->GetNotFindedDifference();
    ASSERT_NE(zone, nullptr);
    const Vec3 at = zone->GetView()->WorldPosition();
    // The wheel event takes screen pixels while views report world units, so the position is
    // converted first.
    Input::Main().QueueWheel(4, Screen::Main().WorldToPixel({at.x, at.y}));
    Frame();
    EXPECT_GT(zoom->Zoom(), 1.5f);
    // Compared exactly and not within a tolerance: both pictures must get the very same scale and
    // shift, or a zone would stand at different places in the two.
    EXPECT_EQ(right->image->Rect().localScale.x, left->image->Rect().localScale.x);
    EXPECT_EQ(right->image->Rect().localPosition.x, left->image->Rect().localPosition.x);
    // The zone under the wheel stayed under it.
    const Vec3 after = zone->GetView()->WorldPosition();
    EXPECT_NEAR(after.x, at.x, 0.05);
    EXPECT_NEAR(after.y, at.y, 0.05);
    // A tap on the zoomed zone finds it once the double-tap wait is over.
    ScriptedInput::TapWorld({after.x, after.y});
    // Two frames are shorter than the double-tap wait and the 20 after them outlast it, so the
    // same tap is seen first as pending and then as done.
    Frames(2);
    EXPECT_FALSE(zone->finded) << "not yet: it might be a double tap";
    Frames(20);
    EXPECT_TRUE(zone->finded);
    // A drag pans without a miss; a double tap puts the pictures back.
    const int misses = App::Instance().GetMyGame()->statistics.miss_difference_count;
    ScriptedInput::SwipeWorld({after.x, after.y}, {after.x + 1.0f, after.y});
    // Waits out the double-tap time as well, so that a drag wrongly taken for a tap would have
    // been counted as a miss by now.
    Frames(20);
    EXPECT_EQ(App::Instance().GetMyGame()->statistics.miss_difference_count, misses);
    ScriptedInput::TapWorld({after.x, after.y});
    // Three frames keep the second tap inside the double-tap wait. With the 20 used elsewhere the
    // two would count as separate taps.
    Frames(3);
    ScriptedInput::TapWorld({after.x, after.y});
    Frames(20);
    EXPECT_FLOAT_EQ(zoom->Zoom(), 1.0f);
    EXPECT_EQ(App::Instance().GetMyGame()->statistics.miss_difference_count, misses)
        << "the double tap is no tap on the picture";
}

TEST_F(PlayScreenControlsTest, EmojiBurstsOutOfThePlayersAvatar) {
    auto* chat = Scenes::Main().Root()->GetComponentInChildren<GameLeaderboardEmoji>();
    std::vector<GameLeaderboardEmoji*> chats;
    Scenes::Main().Root()->GetComponentsInChildren(chats);
    // The scene can hold several chats, and the first one found may be inactive. An active one
    // replaces it, since its button is the one a player could press.
    for (GameLeaderboardEmoji* each : chats)
        if (each->IsActiveAndEnabled()) chat = each;
    ASSERT_NE(chat, nullptr);
    EXPECT_FALSE(chat->all->ActiveSelf());
    ASSERT_TRUE(chat->button->Click());
    Frame();
    EXPECT_TRUE(chat->all->ActiveSelf());
    EXPECT_EQ(chat->contayner->ChildCount(), 20u);
    // Counted after the panel has opened and before the emoji is sent, so the difference is
    // exactly the flying copies, which are added as children of the chat's own view.
    const size_t before = chat->GetView()->ChildCount();
    ASSERT_TRUE(chat->contayner->Child(4)->GetComponent<Button>()->Click());
    Frame();
    EXPECT_FALSE(chat->all->ActiveSelf()) << "sending closes the panel";
    EXPECT_EQ(chat->GetView()->ChildCount(), before + GameLeaderboardEmoji::kCopies);
    // Fifty frames last 1.5 s when a frame is 0.03 s long, so the wait covers the burst at that
    // frame time or a longer one.
    Frames(50);
    EXPECT_EQ(chat->GetView()->ChildCount(), before) << "all gone after 1.5 s";
}

TEST_F(PlayScreenControlsTest, RadarCoverLightsThePicturesThenOnlyItsCircle) {
    Prefs::Instance().SetInt(PopupTutorialBoosters::PreferenceKey(Boosters::Type::radar), 1);
    BoosterView* button = nullptr;
    for (View* view : ActiveTags::FindAll(BoosterView::kTag)) {
        auto* booster = view->GetComponent<BoosterView>();
        if (booster && booster->type == Boosters::Type::radar) button = booster;
    }
    ASSERT_NE(button, nullptr);
    const int stock = App::Instance().user->boosters.radar;
    ASSERT_GT(stock, 0);
    ASSERT_TRUE(button->button->Click());
    Frames(3);
    auto* radar = PopupsManager::Layer()->GetComponentInChildren<PopupTutorialRadar>();
    ASSERT_NE(radar, nullptr);
    const Color shade = radar->maskBackground->color;
    EXPECT_TRUE(shade.r + shade.g + shade.b < 0.1f && shade.a > 0.6f) << "a dark cover";
    auto* cover = radar->maskBackground->GetView()->GetComponent<HoleMask>();
    ASSERT_NE(cover, nullptr);
    // InHole works in canvas units, so a view's position is converted from world units first.
    const auto canvas = [](const View* view) {
        const Vec3 at = view->WorldPosition();
        return Screen::WorldToCanvas({at.x, at.y});
    };
    const View* right = Side(GameSide::kRightTag)->GetView();
    const View* left = Side(GameSide::kLeftTag)->GetView();
    EXPECT_TRUE(cover->InHole(canvas(right)));
    EXPECT_TRUE(cover->InHole(canvas(left)));
    EXPECT_FALSE(cover->InHole(canvas(button->GetView()))) << "the booster bar is covered";

    // The tap reaches the picture through the hole; from then on only the
    // circle around it is clear. A second tap spends nothing.
    const Vec3 at = right->WorldPosition();
    ScriptedInput::TapWorld({at.x, at.y});
    Frames(20);
    EXPECT_EQ(App::Instance().user->boosters.radar, stock - 1);
    // The tap was at the right picture's own position, so that point lies inside the circle, while
    // the left picture, in the clear before the tap, is now covered.
    EXPECT_TRUE(cover->InHole(canvas(right)));
    EXPECT_FALSE(cover->InHole(canvas(left)));
    ScriptedInput::TapWorld({at.x, at.y});
    Frames(20);
    EXPECT_EQ(App::Instance().user->boosters.radar, stock - 1);
}

TEST_F(PlayScreenControlsTest, HintBoughtWithCoinsFliesItsPriceAndATrailToTheZone) {
    BoosterView* hint = nullptr;
    for (View* view : ActiveTags::FindAll(BoosterView::kTag)) {
        auto* booster = view->GetComponent<BoosterView>();
        if (booster && booster->type == Boosters::Type::hint) hint = booster;
    }
    ASSERT_NE(hint, nullptr);
    // The flights of the layout on screen.
    const auto shown = []<class T>(T*) {
        std::vector<T*> all;
        Scenes::Main().Root()->GetComponentsInChildren(all);
        for (T* each : all)
            if (each->GetView()->ActiveInHierarchy()) return each;
        return static_cast<T*>(nullptr);
    };
    // The null pointers carry only the type, from which the lambda deduces T.
    auto* price = shown(static_cast<BoosterFlyCoins*>(nullptr));
    auto* trail = shown(static_cast<BoosterFlyParticle*>(nullptr));
    ASSERT_TRUE(price && price->flyValue && trail);
    ParticleEmitter* sparks = trail->GetView()->GetComponentInChildren<ParticleEmitter>();
    ASSERT_NE(sparks, nullptr);
    const Vec3 button = hint->GetView()->WorldPosition();
    // Gives the place of the first difference not yet found, in the order of the list. The checks
    // below expect the hint to choose that same one.
    const auto firstHidden = [] {
        for (DifferenceShape* zone : Side(GameSide::kRightTag)->differences)
            if (!zone->finded) return zone->GetView()->WorldPosition();
        return Vec3{};
    };
    // The stock's hint first (free: no price flies), then one for coins.
    const int cost = App::Instance().config->boosterPrice.GetPrice(Boosters::Type::hint);
    App::Instance().user->coins = 10 * cost;
    // The first pass must use up the last hint in stock. If more were left, the second would be
    // free as well and no price would fly.
    for (const int paid : {0, cost}) {
        SCOPED_TRACE(paid);
        // Taken before the click, because the hint marks its zone as found and the lambda would
        // then give the next one.
        const Vec3 zone = firstHidden();
        ASSERT_TRUE(hint->button->Click());
        bool priceShown = false, sparkled = false;
        // The price and the sparks are there only for part of the flight, so each frame is looked
        // at and what was seen is remembered.
        for (int i = 0; i < 60; ++i) {
            Frame();
            const Vec3 at = price->GetView()->WorldPosition();
            // Looks at the label only while it is straight below the button, at most 0.5 units
            // down. With the button at y = -2 that is from -2.5 to -2. Each frame in that band
            // overwrites the result, so the last one counts. At a price of 30 the text must be
            // -30.
            if (std::abs(at.x - button.x) < 1e-3 && at.y <= button.y + 1e-3 &&
                at.y >= button.y - 0.5f - 1e-3)
                priceShown = price->flyValue->GetText() == "-" + std::to_string(paid);
            sparkled = sparkled || sparks->emitting;
        }
        EXPECT_EQ(priceShown, paid != 0) << "the price flies down from the button";
        EXPECT_GT(std::abs(price->GetView()->WorldPosition().x - button.x), 10.0f)
            << "and is put out of sight";
        EXPECT_TRUE(sparkled);
        EXPECT_FALSE(sparks->emitting);
        EXPECT_NEAR(trail->GetView()->WorldPosition().x, zone.x, 1e-3);
        EXPECT_NEAR(trail->GetView()->WorldPosition().y, zone.y, 1e-3);
    }
}

TEST_F(PlayScreenControlsTest, AimingCoverFollowsAResizedWindow) {
    Prefs::Instance().SetInt(PopupTutorialBoosters::PreferenceKey(Boosters::Type::radar), 1);
    // Called again after the resize, because the button that was live before may belong to the
    // layout that is no longer shown.
    const auto radarButton = [] {
        for (View* view : ActiveTags::FindAll(BoosterView::kTag)) {
            auto* booster = view->GetComponent<BoosterView>();
            if (booster && booster->type == Boosters::Type::radar) return booster;
        }
        return static_cast<BoosterView*>(nullptr);
    };
    ASSERT_TRUE(radarButton()->button->Click());
    Frames(3);
    auto* radar = PopupsManager::Layer()->GetComponentInChildren<PopupTutorialRadar>();
    ASSERT_NE(radar, nullptr);
    ASSERT_NE(radar->boosterView, nullptr);
    // From the phone layout to the wide one: the pictures and the booster
    // column move, and the cover's hole and the lit copy move with them.
    Screen::Main().Resize(1624, 750);
    // Drawing lays out a resized screen first: even before the next frame
    // the wide layout's pictures are the ones shown, under the cover.
    FrameLoop::Main().LayoutIfResized();
    const View* shown = ActiveTags::Find("sides");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Parent()->Name(), "verView");
    EXPECT_NEAR(radar->maskHole->GetView()->WorldPosition().y, shown->WorldPosition().y, 1e-3);
    Frames(4);
    const View* sides = ActiveTags::Find("sides");
    const View* hole = radar->maskHole->GetView();
    const BoosterView* live = radarButton();
    ASSERT_NE(live, nullptr);
    for (const auto& [what, at, want] :
         {std::tuple{"hole", hole->WorldPosition(), sides->WorldPosition()},
          std::tuple{"copy", radar->boosterView->GetView()->WorldPosition(),
                     live->GetView()->WorldPosition()}}) {
        EXPECT_NEAR(at.x, want.x, 1e-3) << what;
        EXPECT_NEAR(at.y, want.y, 1e-3) << what;
    }
    EXPECT_NEAR(hole->Size().x, sides->Size().x, 1e-3);
}

TEST_F(PlayScreenControlsTest, OpponentHintFollowsAResizedWindow) {
    View* popup = PopupsManager::ShowPopup(PopupsManager::Type::PopupTutorialFirst,
                                           {{"type", "TutOpponent"}});
    ASSERT_NE(popup, nullptr);
    Frames(3);
    auto* hint = popup->GetComponent<PopupTutorialFirst>();
    ASSERT_TRUE(hint && hint->cell && hint->cell->user && hint->arrow);
    // Finds the leaderboard's own row for the user shown in the hint. The hint's copy is passed
    // over, or it would be compared with itself and the checks below would pass whatever its
    // place.
    const auto liveRow = [&] {
        for (View* row : ActiveTags::FindAll(GameLeaderboardCell::kTag)) {
            auto* cell = row->GetComponent<GameLeaderboardCell>();
            if (cell && cell != hint->cell && cell->user && cell->user == hint->cell->user)
                return row;
        }
        return static_cast<View*>(nullptr);
    };
    // The leaderboard stands elsewhere at each shape: the copy lies over
    // the live row again and the arrow points at it from below.
    for (const auto& [w, h] : {std::pair{1624, 750}, {1024, 768}, {1334, 750}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen::Main().Resize(w, h);
        Frames(4);
        const View* live = liveRow();
        ASSERT_NE(live, nullptr);
        const View* copy = hint->cell->GetView();
        const Vec3 at = live->WorldPosition();
        EXPECT_NEAR(copy->WorldPosition().x, at.x, 1e-3);
        EXPECT_NEAR(copy->WorldPosition().y, at.y, 1e-3);
        EXPECT_NEAR(copy->Size().x, live->Size().x, 1e-3);
        EXPECT_NEAR(copy->Size().y, live->Size().y, 1e-3);
        // The arrow swings from below the row's right half up to the left.
        const Vec3 arrow = hint->arrow->WorldPosition();
        // Sizes are in canvas units and positions in world units, so sizes are divided by
        // kCanvasPerWorld. A row 200 wide and 50 high puts the start of the swing 100 canvas units
        // to the right of the row's position and 60 below it.
        const float right = at.x + live->Size().x * 0.5f / Screen::kCanvasPerWorld;
        const float below = at.y - live->Size().y * 1.2f / Screen::kCanvasPerWorld;
        // The arrow may be caught anywhere in its swing, so the checks allow the whole of it: 0.3
        // units to the left and 0.3 up, with 0.01 to spare at each end.
        EXPECT_GE(arrow.x, right - 0.31f);
        EXPECT_LE(arrow.x, right + 0.01f);
        EXPECT_GE(arrow.y, below - 0.01f);
        EXPECT_LE(arrow.y, below + 0.31f);
        // A pad screen has a close button of its own.
        const bool pad = w == 1024;
        // Exactly one of the two buttons is active at each shape, and of the three sizes only
        // 1024x768 shows the pad's.
        EXPECT_EQ(hint->buttonPad->GetView()->ActiveSelf(), pad);
        EXPECT_EQ(hint->button->GetView()->ActiveSelf(), !pad);
    }
}

TEST_F(PlayScreenControlsTest, BoosterHintFollowsAResizedWindow) {
    View* popup =
        PopupsManager::ShowPopup(PopupsManager::Type::PopupTutorialFirst, {{"type", "TutBooster"}});
    ASSERT_NE(popup, nullptr);
    Frames(3);
    auto* hint = popup->GetComponent<PopupTutorialFirst>();
    ASSERT_TRUE(hint && hint->hand);
    // The live hint button and the popup's lit copy share tag and type, so only their ancestors
    // tell them apart: with inside set, the one below the popup is returned, otherwise the one
    // outside it.
    const auto boosterIn = [](const View* popupView, bool inside) {
        for (View* view : ActiveTags::FindAll(BoosterView::kTag)) {
            auto* booster = view->GetComponent<BoosterView>();
            if (!booster || booster->type != Boosters::Type::hint) continue;
            bool ours = false;
            for (const View* v = view; v; v = v->Parent()) ours = ours || v == popupView;
            if (ours == inside) return view;
        }
        return static_cast<View*>(nullptr);
    };
    // The booster column moves from below the pictures to their right and
    // back: the lit copy lies over the live button and the hand taps it.
    for (const auto& [w, h] : {std::pair{1624, 750}, {1024, 768}, {1334, 750}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen::Main().Resize(w, h);
        Frames(4);
        const View* live = boosterIn(popup, false);
        const View* copy = boosterIn(popup, true);
        ASSERT_TRUE(live && copy);
        const Vec3 at = live->WorldPosition();
        EXPECT_NEAR(copy->WorldPosition().x, at.x, 1e-3);
        EXPECT_NEAR(copy->WorldPosition().y, at.y, 1e-3);
        // From above the button, on the side towards the screen's middle.
        const Vec3 hand = hint->hand->WorldPosition();
        // The sign makes the step towards the middle positive on either half. For a button at x =
        // 3 and a hand at 2.7 it is (2.7 - 3) * -1 = 0.3, and for a button at -3 and a hand at
        // -2.7 it is 0.3 too, so one range of 0 to 0.4 serves both.
        const float inward = at.x > 0 ? -1.0f : 1.0f;
        EXPECT_GE((hand.x - at.x) * inward, -0.01f);
        EXPECT_LE((hand.x - at.x) * inward, 0.41f);
        EXPECT_GE(hand.y - at.y, -0.01f);
        EXPECT_LE(hand.y - at.y, 0.41f);
    }
}

}  // namespace
}  // namespace twinsight::testing
