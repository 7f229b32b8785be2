// The map's top bar: lives come back over time while the lives panel is
// shown, the unlimited-lives countdown, the full-lives message, and the
// coin balance counting up to a new balance.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "map/CoinsPanel.h"
#include "map/LivesPanel.h"
#include "platform/engine/Text.h"
#include "ui/ScreenText.h"

using namespace twinsight;
using twinsight::testing::MapFixture;
using Type = PopupsManager::Type;

namespace {

class MapPanelsTest : public MapFixture {
  protected:
    LivesPanel* Lives() { return Scenes::Main().Root()->GetComponentInChildren<LivesPanel>(); }
    void StoreLives(int lives, std::int64_t lastLose) {
        ASSERT_TRUE(cloud->Write(cloud->Users().Child("users/" + cloud->UserId() + "/lives"), lives)
                        .Succeeded());
        user().lives = lives;
        user().last_lose_live_time = lastLose;
        user().immortality_time = 0;
    }
};

}  // namespace

TEST_F(MapPanelsTest, LivesComeBackWhileThePanelIsShown) {
    Start();
    prefs().SetInt("first_tutorial", 1);
    const std::int64_t now = App::Instance().serverTime();
    struct Case {
        int lives;
        std::int64_t minutesAgo;
        int livesAfter;
    };
    // 45 minutes: one life and the next period starts now; 100 minutes:
    // three at once; 10 minutes: none yet, 20:00 to the next.
    for (const Case c : {Case{3, 45, 4}, Case{2, 100, 5}, Case{1, 10, 1}}) {
        SCOPED_TRACE(c.minutesAgo);
        StoreLives(c.lives, now - c.minutesAgo * 60);
        ShowMap();
        ASSERT_TRUE(FramesUntil([&] { return user().lives == c.livesAfter; }));
        Frames(2);
        if (c.livesAfter == c.lives) {
            EXPECT_EQ(Lives()->timerLabel->GetText(), "20:00");
        } else {
            EXPECT_GE(user().last_lose_live_time, now);
            if (c.livesAfter < 5) EXPECT_EQ(Lives()->timerLabel->GetText(), "30:00");
        }
        EXPECT_EQ(Lives()->heartCount->GetText(), std::to_string(c.livesAfter));
    }

    // Unlimited lives: the sign and the time left, hours first.
    for (auto [seconds, shown] :
         {std::pair{2 * 3600 + 5 * 60 + 30, "02:05"}, std::pair{247, "04:07"}}) {
        user().immortality_time = App::Instance().serverTime() + seconds;
        Frames(1);
        EXPECT_EQ(Lives()->heartCount->GetText(), "\u221E");
        EXPECT_EQ(Lives()->timerLabel->GetText(), shown);
    }

    // Full lives: the full text, and a tap shows the message instead of
    // the buy-lives popup.
    StoreLives(5, now);
    ShowMap();
    Frames(2);
    EXPECT_EQ(Lives()->timerLabel->GetText(), ScreenText::Localized("live_panel:full_live_timer"));
    ASSERT_TRUE(Press("Button", Lives()->GetView()));
    EXPECT_TRUE(Lives()->fullLivesMessage->GetView()->ActiveSelf());
    EXPECT_EQ(Popup(Type::PopupTimePenality), nullptr);
    Seconds(1.1);
    EXPECT_FALSE(Lives()->fullLivesMessage->GetView()->ActiveSelf());
}

TEST_F(MapPanelsTest, TheCoinBalanceCountsUpToTheNewBalance) {
    Start();
    prefs().SetInt("first_tutorial", 1);
    ShowMap();
    auto* coins = Scenes::Main().Root()->GetComponentInChildren<CoinsPanel>();
    const int before = user().coins;
    EXPECT_EQ(coins->value->GetText(), std::to_string(before));
    bool stored = false;
    user().AddCoins(500, [&](bool ok) { stored = ok; });
    ASSERT_TRUE(FramesUntil([&] { return stored; }));
    Seconds(0.3);
    EXPECT_GT(coins->Shown(), before);
    EXPECT_LT(coins->Shown(), before + 500) << "still counting";
    Seconds(0.8);
    EXPECT_EQ(coins->value->GetText(), std::to_string(before + 500));
}

// The screen changes shape while a chest prize popup is up (a turned
// tablet, a resized window): the coins fly into the popup's counter, which
// lies over the coins panel where it stands now, and count it up to the new
// balance; the panels' recorded places follow the new layout.
TEST_F(MapPanelsTest, ChestPrizeCoinsFlyToTheCoinsPanelWhereItStandsAfterAResize) {
    Start();
    prefs().SetInt("first_tutorial", 1);
    // Today's bonus is taken: the map opens no daily bonus over the chest.
    user().last_time_dayli_bunus = App::Instance().serverTime();
    for (const auto& [w, h] : {std::pair{1024, 768}, {1624, 750}, {1334, 750}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ShowMap();
        Frames(2);
        View* popup = PopupsManager::ShowPopup(Type::PopupStarChestPrize);
        ASSERT_NE(popup, nullptr);
        Frames(2);
        Screen::Main().Resize(w, h);
        FrameLoop::Main().LayoutIfResized();
        Frames(2);
        View* coins = Scenes::Main().Root()->GetComponentInChildren<CoinsPanel>()->GetView();
        View* lives = Lives()->GetView();
        for (const auto& [panel, x, y] : {std::tuple{coins, Config::main_coins_pannel_position_x,
                                                     Config::main_coins_pannel_position_y},
                                          {lives, Config::main_lives_pannel_position_x,
                                           Config::main_lives_pannel_position_y}}) {
            EXPECT_NEAR(x, panel->WorldPosition().x, 1e-3f);
            EXPECT_NEAR(y, panel->WorldPosition().y, 1e-3f);
        }
        ASSERT_TRUE(Press("OpenButton", popup));
        Seconds(1.2);
        const std::int64_t before = user().coins;
        ASSERT_TRUE(Press("OpenButton", popup));
        Seconds(0.3);
        const Vec3 target = popup->Find("Coins")->WorldPosition();
        EXPECT_NEAR(target.x, coins->WorldPosition().x, 1e-3f);
        EXPECT_NEAR(target.y, coins->WorldPosition().y, 1e-3f);
        Seconds(1.5);
        EXPECT_EQ(popup->Find("Coins/Value")->GetComponent<Text>()->GetText(),
                  std::to_string(before + App::Instance().config->starChest.prize));
        Seconds(1.0);
    }
}
