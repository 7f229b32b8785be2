// The prize popups the map shows over its coins panel (the daily bonus, the
// Facebook prize): their counter lies exactly over the map's panel, at
// every screen shape, while the dimmed panel beneath is hidden; once the
// popup's counter is gone the map's panel shows again, with the new balance.
#include <string>

#include "ScreenFixture.h"
#include "daily/PopupDailyBonus.h"
#include "map/CoinsPanel.h"
#include "popups/PopupFacebookPrize.h"

namespace twinsight::testing {
namespace {

using Type = PopupsManager::Type;

class CoinsPanelStandInTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        Prefs::Instance().SetInt("first_tutorial", 1);
        ASSERT_TRUE(Scenes::Main().LoadNow("Main"));
        RunFor(1.0);
        for (Type each : {Type::PopupDailyBonus, Type::PopupFacebookPrize})
            PopupsManager::RemovePopup(each);
        RunFor(0.2);
    }
    // The map records where its panels stand, once per process; the
    // screens of the later tests have no map.
    void TearDown() override {
        Scenes::Main().Clear();
        for (float* at :
             {&Config::main_coins_pannel_position_x, &Config::main_coins_pannel_position_y,
              &Config::main_coins_pannel_position_z, &Config::main_lives_pannel_position_x,
              &Config::main_lives_pannel_position_y, &Config::main_lives_pannel_position_z})
            *at = 0;
        ScreenFixture::TearDown();
    }
    static View* MapPanel() {
        auto* panel = Scenes::Main().Root()->GetComponentInChildren<CoinsPanel>();
        return panel ? panel->GetView() : nullptr;
    }
    // How far apart the corners of the two views stand on the canvas.
    static float Apart(const View& a, const View& b) {
        float worst = 0.0f;
        for (const auto& [pa, pb] :
             {std::pair{a.RectMin(), b.RectMin()}, {a.RectMax(), b.RectMax()}}) {
            const Vec2 ca = a.LocalToCanvas().Apply(pa), cb = b.LocalToCanvas().Apply(pb);
            worst = std::max({worst, std::abs(ca.x - cb.x), std::abs(ca.y - cb.y)});
        }
        return worst;
    }
};

TEST_F(CoinsPanelStandInTest, ThePrizeCounterTakesThePlaceOfTheMapsPanel) {
    View* panel = MapPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->HiddenSelf());
    struct Case {
        Type type;
        const char* picture;
    };
    for (const Case& c : {Case{Type::PopupFacebookPrize, "PopupFacebookPrize-map"},
                          Case{Type::PopupDailyBonus, "PopupDailyBonus-map"}}) {
        SCOPED_TRACE(c.picture);
        View* popup = PopupsManager::ShowPopup(c.type);
        ASSERT_NE(popup, nullptr);
        RunFor(0.1);
        View* counter = popup->Find("Coins");
        ASSERT_NE(counter, nullptr);
        if (c.type == Type::PopupDailyBonus) {
            // Before a card is picked the popup shows no counter: the
            // map's stays, under the dim.
            EXPECT_FALSE(counter->ActiveSelf());
            EXPECT_FALSE(panel->HiddenSelf());
            Press("Cards/Card2/Picture");
            ASSERT_TRUE(RunFrames([] { return Pressable("PopupDailyBonus/Panel/Collect"); }, 5));
        }
        ASSERT_TRUE(counter->ActiveInHierarchy());
        EXPECT_TRUE(panel->HiddenSelf());
        for (const auto& [w, h] : {std::pair{1024, 768}, {1624, 750}, {1334, 750}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            Screen::Main().Resize(w, h);
            FrameLoop::Main().LayoutIfResized();
            EXPECT_LT(Apart(*counter, *panel), 0.5f);
            RunFor(0.1);
            EXPECT_LT(Apart(*counter, *panel), 0.5f);
        }
        Shoot(c.picture);
        PopupsManager::RemovePopup(popup);
        RunFor(0.2);
        EXPECT_FALSE(panel->HiddenSelf()) << "the map's panel shows again";
    }
}

TEST_F(CoinsPanelStandInTest, AfterTheFacebookPrizeTheMapsPanelShowsTheNewBalance) {
    const std::int64_t before = App::Instance().user->coins;
    ASSERT_NE(PopupsManager::ShowPopup(Type::PopupFacebookPrize), nullptr);
    RunFor(0.1);
    Press("PopupFacebookPrize/Panel/Thanks");
    ASSERT_TRUE(
        RunFrames([] { return !PopupsManager::PopupShowed(Type::PopupFacebookPrize); }, 10));
    RunFor(1.0);
    View* panel = MapPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->HiddenSelf());
    EXPECT_EQ(panel->GetComponent<CoinsPanel>()->Shown(), before + 300);
}

}  // namespace
}  // namespace twinsight::testing
