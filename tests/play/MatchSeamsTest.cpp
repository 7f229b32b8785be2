// Where two flows of the play screen meet, in a real match: the keyboard's
// focus and a dialog that closes under it, a press on an overlay and the
// pictures below it, a level's last find and the taps that follow, a hint
// paid for without a connection, the radar's reach.
#include <cmath>
#include <optional>

#include "StartedMatchHarness.h"
#include "match/Game.h"
#include "platform/engine/Button.h"
#include "platform/engine/Input.h"
#include "platform/engine/ScriptedInput.h"
#include "platform/engine/View.h"
#include "platform/services/Prefs.h"
#include "play/BoosterView.h"
#include "play/DifferenceShape.h"
#include "play/GameLeaderboardEmoji.h"
#include "play/GameSettingsPanel.h"
#include "play/GameSide.h"
#include "play/KeyboardPlay.h"
#include "play/PictureZoom.h"
#include "play/tutorial/PopupTutorialBoosters.h"
#include "play/tutorial/PopupTutorialRadar.h"
#include "ui/ActiveTags.h"

namespace twinsight::testing {
namespace {

class MatchSeamsTest : public StartedMatchHarness {
  protected:
    static Game& MyGame() { return *App::Instance().GetMyGame(); }
    static int Misses() { return MyGame().statistics.miss_difference_count; }
    static BoosterView* Booster(Boosters::Type type) {
        for (View* view : ActiveTags::FindAll(BoosterView::kTag)) {
            auto* booster = view->GetComponent<BoosterView>();
            if (booster && booster->type == type) return booster;
        }
        return nullptr;
    }
    // The shown layout's component of type T.
    template <class T>
    static T* Shown() {
        std::vector<T*> all;
        Scenes::Main().Root()->GetComponentsInChildren(all);
        for (T* each : all)
            if (each->IsActiveAndEnabled()) return each;
        return nullptr;
    }
    static bool OnAnyZone(const GameSide& side, Vec2 world) {
        for (const DifferenceShape* zone : side.differences)
            if (zone->Contains(world)) return true;
        return false;
    }
    // A world point inside `area` (and `inside`, when given) on the right
    // picture, clear of its zones and of every button within `area`.
    static std::optional<Vec2> SpotOnRightPicture(const View* area, const View* inside = nullptr) {
        const GameSide& side = *Side(GameSide::kRightTag);
        std::vector<Button*> buttons;
        if (area) area->GetComponentsInChildren(buttons);
        const View* box = area ? area : side.GetView();
        const Affine toCanvas = box->LocalToCanvas();
        const Vec2 lo = box->RectMin(), hi = box->RectMax();
        for (float fy = 0.1f; fy < 1.0f; fy += 0.05f)
            for (float fx = 0.1f; fx < 1.0f; fx += 0.05f) {
                const Vec2 canvas =
                    toCanvas.Apply({lo.x + (hi.x - lo.x) * fx, lo.y + (hi.y - lo.y) * fy});
                const Vec2 world = Screen::CanvasToWorld(canvas);
                if (!side.GetView()->ContainsCanvasPoint(canvas) || OnAnyZone(side, world))
                    continue;
                if (inside && !inside->ContainsCanvasPoint(canvas)) continue;
                bool onButton = false;
                for (const Button* b : buttons)
                    onButton = onButton || b->GetView()->ContainsCanvasPoint(canvas);
                if (!onButton) return world;
            }
        return std::nullopt;
    }
    // Taps every difference of the level still to find on the right picture.
    void FindAllDifferences() {
        for (int guard = 0; guard < 20; ++guard) {
            DifferenceShape* zone = Side(GameSide::kRightTag)->GetNotFindedDifference();
            if (!zone) return;
            const Vec3 at = zone->GetView()->WorldPosition();
            ScriptedInput::TapWorld({at.x, at.y});
            Frames(2);
        }
    }
};

// The exit dialog's "No" pressed from the keyboard closes the dialog that
// holds the focused button; the frames after must not reach for it.
TEST_F(MatchSeamsTest, EnterOnTheExitDialogsNoClosesItAndTheMatchGoesOn) {
    const int lives = App::Instance().user->lives;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        Key("Escape");
        ASSERT_TRUE(PopupsManager::PopupShowed(PopupsManager::Type::PopupExitGame));
        Button* no = nullptr;
        for (int i = 0; i < 4 && !no; ++i) {
            Key("Tab");
            ASSERT_NE(Keyboard()->Focused(), nullptr);
            if (Keyboard()->Focused()->GetView()->Name() == "No") no = Keyboard()->Focused();
        }
        ASSERT_NE(no, nullptr) << "the ring reaches No";
        Key("Return");
        Frames(10);
        EXPECT_FALSE(PopupsManager::PopupShowed(PopupsManager::Type::PopupExitGame));
        EXPECT_EQ(Keyboard()->Focused(), nullptr);
        View* ring = Scenes::Main().Root()->FindDeep("FocusRing");
        ASSERT_NE(ring, nullptr);
        EXPECT_FALSE(ring->ActiveSelf());
    }
    EXPECT_EQ(Scenes::Main().CurrentName(), "Game");
    EXPECT_EQ(App::Instance().user->lives, lives);
}

// A dialog that opens by itself (a penalty, an opponent's freeze) takes
// the keys: the ring is never drawn over it around a button of the play
// screen, and the wheel over it zooms nothing below.
TEST_F(MatchSeamsTest, ADialogThatOpensTakesTheRingAndTheWheel) {
    for (int i = 0; i < 12 && !Keyboard()->Focused(); ++i) Key("Tab");
    ASSERT_NE(Keyboard()->Focused(), nullptr);
    View* ring = Scenes::Main().Root()->FindDeep("FocusRing");
    ASSERT_TRUE(ring->ActiveInHierarchy());
    ASSERT_NE(PopupsManager::ShowPopup(PopupsManager::Type::PopupExitGame), nullptr);
    Frames(2);
    EXPECT_FALSE(ring->ActiveInHierarchy());
    EXPECT_EQ(Keyboard()->Focused(), nullptr);
    auto* zoom = Side(GameSide::kRightTag)->GetView()->Parent()->GetComponent<PictureZoom>();
    const Vec3 at = Side(GameSide::kRightTag)->GetView()->WorldPosition();
    Input::Main().QueueWheel(3, Screen::Main().WorldToPixel({at.x, at.y}));
    Frame();
    EXPECT_FALSE(zoom->Zoomed());
    Key("Escape");
    Frames(2);
    EXPECT_FALSE(PopupsManager::AnyPopupShowed());
    Input::Main().QueueWheel(3, Screen::Main().WorldToPixel({at.x, at.y}));
    Frame();
    EXPECT_TRUE(zoom->Zoomed());
}

// A press belongs to what lies on top under it: the chat and settings
// panels over the right picture, a dialog's button (even clicked fast, its
// press and release in one frame) and the second tap of a double tap that
// zooms the pictures back are no taps on the picture.
TEST_F(MatchSeamsTest, PressesOnWhatLiesOverThePicturesAreNoMisses) {
    auto* chat = Shown<GameLeaderboardEmoji>();
    auto* settings = Shown<GameSettingsPanel>();
    ASSERT_TRUE(chat && settings && settings->panel);
    ASSERT_TRUE(chat->button->Click());
    ASSERT_TRUE(settings->buttonSettings->Click());
    Frame();
    ASSERT_TRUE(chat->all->ActiveInHierarchy());
    ASSERT_TRUE(settings->panel->ActiveInHierarchy());
    for (const View* panel : {chat->all, settings->panel}) {
        SCOPED_TRACE(panel->Path());
        const std::optional<Vec2> spot = SpotOnRightPicture(panel);
        ASSERT_TRUE(spot) << "the panel lies over the right picture";
        for (int tap = 0; tap < 3; ++tap) {
            ScriptedInput::TapWorld(*spot);
            Frames(2);
        }
        Frames(30);
        EXPECT_EQ(Misses(), 0);
        EXPECT_FALSE(PopupsManager::AnyPopupShowed()) << "no penalty";
    }
    ASSERT_TRUE(chat->button->Click());
    ASSERT_TRUE(settings->buttonSettings->Click());
    Frame();

    // Zoomed in, a double tap puts the pictures back and counts for nothing.
    auto* zoom = Side(GameSide::kRightTag)->GetView()->Parent()->GetComponent<PictureZoom>();
    const std::optional<Vec2> clear = SpotOnRightPicture(nullptr);
    ASSERT_TRUE(clear);
    Input::Main().QueueWheel(3, Screen::Main().WorldToPixel(*clear));
    Frame();
    ASSERT_TRUE(zoom->Zoomed());
    ASSERT_FALSE(OnAnyZone(*Side(GameSide::kRightTag), *clear));
    ScriptedInput::TapWorld(*clear);
    Frames(3);
    ScriptedInput::TapWorld(*clear);
    Frames(30);
    EXPECT_FALSE(zoom->Zoomed());
    EXPECT_EQ(Misses(), 0);
    // At rest a tap beside the zones is a miss, as ever.
    ScriptedInput::TapWorld(*clear);
    Frames(3);
    EXPECT_EQ(Misses(), 1);
}

TEST_F(MatchSeamsTest, AFastClickOnTheRadarExplanationsOkAimsNothing) {
    Prefs::Instance().SetInt(PopupTutorialBoosters::PreferenceKey(Boosters::Type::radar), 0);
    BoosterView* radar = Booster(Boosters::Type::radar);
    ASSERT_NE(radar, nullptr);
    const int stock = App::Instance().user->boosters.radar;
    ASSERT_TRUE(radar->button->Click());
    Frames(3);
    auto* explanation = PopupsManager::Layer()->GetComponentInChildren<PopupTutorialBoosters>();
    ASSERT_TRUE(explanation && explanation->closeButton);
    const View* ok = explanation->closeButton->GetView();
    const Vec3 at = ok->WorldPosition();
    const Vec2 canvas = Screen::WorldToCanvas({at.x, at.y});
    ASSERT_TRUE(Side(GameSide::kRightTag)->GetView()->ContainsCanvasPoint(canvas) ||
                Side(GameSide::kLeftTag)->GetView()->ContainsCanvasPoint(canvas))
        << "the OK lies over a picture";
    ScriptedInput::TapWorld({at.x, at.y});
    Frames(10);
    auto* aiming = PopupsManager::Layer()->GetComponentInChildren<PopupTutorialRadar>();
    ASSERT_NE(aiming, nullptr) << "the OK opens the aiming screen";
    EXPECT_FALSE(aiming->onPressRadar) << "the OK's press is no aim";
    EXPECT_EQ(App::Instance().user->boosters.radar, stock);
}

// The pictures stay up a second after the level's last find while the
// level number has moved on: taps then are no misses of the next level.
TEST_F(MatchSeamsTest, TapsOnAFinishedLevelsPicturesAreNoMisses) {
    const int level = MyGame().currentLevel;
    const int round = MyGame().currentRound;
    const std::optional<Vec2> clear = SpotOnRightPicture(nullptr);
    ASSERT_TRUE(clear);
    FindAllDifferences();
    ASSERT_EQ(MyGame().currentRound, round) << "a level of several in the round";
    ASSERT_EQ(MyGame().currentLevel, level + 1);
    ASSERT_TRUE(Side(GameSide::kRightTag)->cardsOpened == false) << "the pictures are still up";
    for (int tap = 0; tap < 3; ++tap) {
        ScriptedInput::TapWorld(*clear);
        Frames(2);
    }
    EXPECT_EQ(Misses(), 0);
    Frames(40);
    EXPECT_FALSE(PopupsManager::PopupShowed(PopupsManager::Type::PopupMissDifference));
}

TEST_F(MatchSeamsTest, AHintPressedOfflineLeavesItsDifferenceToTheNextHint) {
    BoosterView* hint = Booster(Boosters::Type::hint);
    ASSERT_NE(hint, nullptr);
    const int stock = App::Instance().user->boosters.hint;
    ASSERT_GT(stock, 0);
    DifferenceShape* first = Side(GameSide::kRightTag)->GetNotFindedDifference();
    ASSERT_NE(first, nullptr);
    online = false;
    ASSERT_TRUE(hint->button->Click());
    Frames(30);
    EXPECT_EQ(App::Instance().user->boosters.hint, stock) << "nothing paid";
    EXPECT_FALSE(first->finded);
    online = true;
    PopupsManager::RemovePopup(PopupsManager::Type::PopupError);
    Frames(2);
    ASSERT_TRUE(hint->button->Click());
    Frames(30);
    EXPECT_EQ(App::Instance().user->boosters.hint, stock - 1);
    EXPECT_TRUE(first->finded) << "the next hint shows the first difference still to find";
}

// The radar marks the differences still to find inside the circle it
// draws, and nothing outside it.
TEST_F(MatchSeamsTest, TheRadarMarksWhatLiesInsideItsCircle) {
    Prefs::Instance().SetInt(PopupTutorialBoosters::PreferenceKey(Boosters::Type::radar), 1);
    GameSide& right = *Side(GameSide::kRightTag);
    ASSERT_GE(right.differences.size(), 2u);
    // One difference found: the radar is aimed right at it.
    DifferenceShape* found = right.differences[0];
    const Vec3 aim = found->GetView()->WorldPosition();
    ScriptedInput::TapWorld({aim.x, aim.y});
    Frames(2);
    ASSERT_TRUE(found->finded);
    ASSERT_TRUE(Booster(Boosters::Type::radar)->button->Click());
    Frames(3);
    auto* radar = PopupsManager::Layer()->GetComponentInChildren<PopupTutorialRadar>();
    ASSERT_NE(radar, nullptr);
    ScriptedInput::TapWorld({aim.x, aim.y});
    Frames(3);
    ASSERT_TRUE(radar->onPressRadar);
    const View* circle = radar->circleFrame;
    const Vec3 centre = circle->WorldPosition();
    const float drawn = circle->Size().x * 0.5f * circle->LocalToCanvas().ScaleFactors().x /
                        Screen::kCanvasPerWorld;
    EXPECT_NEAR(radar->Reach(), drawn, 1e-3);
    std::vector<Vec3> dots;
    for (size_t i = 0; i < circle->ChildCount(); ++i)
        if (circle->Child(i)->Name() == "RadarImage")
            dots.push_back(circle->Child(i)->WorldPosition());
    const auto dotAt = [&](Vec3 at) {
        for (const Vec3& dot : dots)
            if (std::hypot(dot.x - at.x, dot.y - at.y) < 1e-3) return true;
        return false;
    };
    int inside = 0;
    for (const char* tag : {GameSide::kRightTag, GameSide::kLeftTag}) {
        for (const DifferenceShape* zone : Side(tag)->differences) {
            const Vec3 at = zone->GetView()->WorldPosition();
            const bool within = std::hypot(at.x - centre.x, at.y - centre.y) <= drawn;
            SCOPED_TRACE(std::string(tag) + " zone " + std::to_string(zone->id));
            EXPECT_EQ(dotAt(at), within && !zone->finded);
            inside += within && !zone->finded;
        }
    }
    EXPECT_EQ(static_cast<int>(dots.size()), inside);
}

}  // namespace
}  // namespace twinsight::testing
