// The popups the map shows over its top bar (the daily bonus, the Facebook
// prize, the shop, the star and island chest prizes): their coins and lives
// counters lie exactly over the map's panels, at every screen shape, while
// the dimmed panels beneath are hidden; the shop's lives counter reads as
// the map's does; once the popup's counters are gone the map's panels show
// again, with the new balance.
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "daily/PopupDailyBonus.h"
#include "map/CoinsPanel.h"
#include "map/LivesPanel.h"
#include "map/PopupFacebookPrize.h"
#include "platform/engine/Text.h"
#include "ui/ScreenText.h"

namespace twinsight::testing {
namespace {

using Type = PopupsManager::Type;

class PanelStandInTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        Prefs::Instance().SetInt("first_tutorial", 1);
        ASSERT_TRUE(Scenes::Main().LoadNow("Main"));
        // Past the map's check (a second after it shows), whose popup (the
        // daily bonus of a new profile) is closed with the others: each
        // type opens once.
        RunFor(1.5);
        for (Type each : {Type::PopupDailyBonus, Type::PopupFacebookPrize, Type::PopupShop,
                          Type::PopupStarChestPrize, Type::PopupIslandChestPrize})
            PopupsManager::RemovePopup(each);
        RunFor(0.2);
    }
    // The map's record of where its panels stand outlives the scene; the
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
    static LivesPanel* MapLives() {
        return Scenes::Main().Root()->GetComponentInChildren<LivesPanel>();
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
    // Whether the two views' rectangles share any of the canvas.
    static bool Overlap(const View& a, const View& b) {
        auto box = [](const View& v) {
            const Vec2 p = v.LocalToCanvas().Apply(v.RectMin()),
                       q = v.LocalToCanvas().Apply(v.RectMax());
            return std::pair{Vec2{std::min(p.x, q.x), std::min(p.y, q.y)},
                             Vec2{std::max(p.x, q.x), std::max(p.y, q.y)}};
        };
        const auto [amin, amax] = box(a);
        const auto [bmin, bmax] = box(b);
        return amin.x < bmax.x && bmin.x < amax.x && amin.y < bmax.y && bmin.y < amax.y;
    }
};

TEST_F(PanelStandInTest, ThePopupsCountersTakeThePlaceOfTheMapsPanels) {
    View* coins = MapPanel();
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(MapLives(), nullptr);
    View* lives = MapLives()->GetView();
    EXPECT_FALSE(coins->HiddenSelf());
    EXPECT_FALSE(lives->HiddenSelf());
    struct Counter {
        const char* path;
        View* panel;
    };
    struct Case {
        Type type;
        const char* picture;
        std::vector<Counter> counters;
    };
    for (const Case& c :
         {Case{Type::PopupFacebookPrize, "PopupFacebookPrize-map", {{"Coins", coins}}},
          Case{Type::PopupDailyBonus, "PopupDailyBonus-map", {{"Coins", coins}}},
          Case{Type::PopupShop, "PopupShop-map", {{"Coins", coins}, {"Lives", lives}}},
          Case{Type::PopupStarChestPrize, "PopupStarChestPrize-map", {{"Coins", coins}}},
          Case{Type::PopupIslandChestPrize, "PopupIslandChestPrize-map", {{"Coins", coins}}}}) {
        SCOPED_TRACE(c.picture);
        View* popup = PopupsManager::ShowPopup(c.type, {{"type", "None"}, {"price", 0}});
        ASSERT_NE(popup, nullptr);
        RunFor(0.1);
        if (c.type == Type::PopupDailyBonus) {
            // Before a card is picked the popup shows no counter: the
            // map's stays, under the dim.
            EXPECT_FALSE(popup->Find("Coins")->ActiveSelf());
            EXPECT_FALSE(coins->HiddenSelf());
            Press("Cards/Card2/Picture");
            ASSERT_TRUE(RunFrames([] { return Pressable("PopupDailyBonus/Panel/Collect"); }, 5));
        }
        const bool chest =
            c.type == Type::PopupStarChestPrize || c.type == Type::PopupIslandChestPrize;
        if (chest) {
            // Opened, the prize lifted out of the chest.
            Press(std::string(PopupsManager::Name(c.type)) + "/OpenButton");
            RunFor(3.0);
        }
        EXPECT_EQ(lives->HiddenSelf(), c.counters.size() > 1) << "the lives panel is covered";
        for (const Counter& counter : c.counters) {
            SCOPED_TRACE(counter.path);
            View* own = popup->Find(counter.path);
            ASSERT_NE(own, nullptr);
            ASSERT_TRUE(own->ActiveInHierarchy());
            EXPECT_TRUE(counter.panel->HiddenSelf());
        }
        for (const auto& [w, h] : {std::pair{1024, 768}, {1624, 750}, {1334, 750}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            Screen::Main().Resize(w, h);
            FrameLoop::Main().LayoutIfResized();
            for (const Counter& counter : c.counters)
                EXPECT_LT(Apart(*popup->Find(counter.path), *counter.panel), 0.5f) << counter.path;
            RunFor(0.1);
            for (const Counter& counter : c.counters)
                EXPECT_LT(Apart(*popup->Find(counter.path), *counter.panel), 0.5f) << counter.path;
            // The counter lies above the dim: the risen prize stays clear of it.
            if (chest) EXPECT_FALSE(Overlap(*popup->Find("Prize"), *popup->Find("Coins")));
        }
        Shoot(c.picture);
        PopupsManager::RemovePopup(popup);
        RunFor(0.2);
        EXPECT_FALSE(coins->HiddenSelf()) << "the map's panels show again";
        EXPECT_FALSE(lives->HiddenSelf()) << "the map's panels show again";
    }
}

// The shop's lives counter says what the map's lives panel says: "Full",
// the time to the next life, or the unlimited lives' time left.
TEST_F(PanelStandInTest, TheShopsLivesCounterReadsAsTheMapsPanel) {
    User& user = *App::Instance().user;
    View* shop = PopupsManager::ShowPopup(Type::PopupShop, {{"type", "None"}, {"price", 0}});
    ASSERT_NE(shop, nullptr);
    RunFor(0.1);
    auto text = [](View* from, const char* path) {
        View* view = from->Find(path);
        return view && view->GetComponent<Text>() ? view->GetComponent<Text>()->GetText() : "";
    };
    const std::int64_t now = App::Instance().serverTime();
    struct Case {
        int lives;
        std::int64_t lastLose, unlimitedUntil;
        std::string count, timer;
    };
    for (const Case& c : {Case{5, now, 0, "5", ScreenText::Localized("live_panel:full_live_timer")},
                          Case{3, now - 10 * 60, 0, "3", "20:00"},
                          Case{2, now, now + 2 * 3600 + 5 * 60 + 30, "\u221E", "02:05"}}) {
        SCOPED_TRACE(c.timer);
        user.lives = c.lives;
        user.last_lose_live_time = c.lastLose;
        user.immortality_time = c.unlimitedUntil;
        FrameLoop::Main().TickFrames(1);
        EXPECT_EQ(text(shop, "Lives/Icon/Count"), c.count);
        EXPECT_EQ(text(shop, "Lives/Timer"), c.timer);
        EXPECT_EQ(text(shop, "Lives/Timer"), MapLives()->timerLabel->GetText());
        EXPECT_EQ(shop->Find("Lives/Icon/Count")->GetComponent<Text>()->fontSize,
                  MapLives()->heartCount->fontSize);
    }
}

TEST_F(PanelStandInTest, AfterTheFacebookPrizeTheMapsPanelShowsTheNewBalance) {
    const std::int64_t before = App::Instance().user->coins;
    ASSERT_NE(PopupsManager::ShowPopup(Type::PopupFacebookPrize), nullptr);
    RunFor(0.1);
    Press("PopupFacebookPrize/Panel/Thanks");
    ASSERT_TRUE(
        RunFrames([] { return !PopupsManager::PopupShowed(Type::PopupFacebookPrize); }, 10));
    View* panel = MapPanel();
    ASSERT_NE(panel, nullptr);
    // The coins come with the cloud's answer, however long it takes.
    EXPECT_TRUE(
        RunFrames([&] { return panel->GetComponent<CoinsPanel>()->Shown() == before + 300; }, 10))
        << panel->GetComponent<CoinsPanel>()->Shown();
    EXPECT_FALSE(panel->HiddenSelf());
}

}  // namespace
}  // namespace twinsight::testing
