// From a fresh profile through the tutorial and the first island: the
// tutorial starts by itself, won games fill the star chest and reach the
// island chest and the second island, and each chest pays exactly once.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "content/IslandManager.h"
#include "core/App.h"
#include "map/Island.h"
#include "map/IslandChestPanel.h"
#include "map/MainIsland.h"
#include "map/MainScene.h"
#include "map/PlayButton.h"
#include "map/PopupIslandUnlock.h"
#include "map/StarChestPanel.h"

using namespace twinsight;
using twinsight::testing::MapFixture;
using Type = PopupsManager::Type;

namespace {

class MapProgressTest : public MapFixture {
  protected:
    // What the end of a won match does to the profile (the match flow's
    // side): the life comes back, the game is saved, a new island is
    // announced, and the map is shown with the win.
    void WinGame(int id, double stars) {
        User& u = user();
        u.RemoveAddLives(1);
        u.SetLastLoseLiveTime(true);
        bool saved = false;
        u.SaveProgress(id, 0.9f, stars, [&](bool ok) {
            ASSERT_TRUE(ok);
            const int next = u.GetLastNotPassedDefaultGame();
            const auto* island = App::Instance().islandManager->GetCurrentIsland(next);
            if (island && App::Instance().islandManager->GetIslandRange(island->id).first == next)
                prefs().SetString("openIsland", "true");
            saved = true;
        });
        ASSERT_TRUE(FramesUntil([&] { return saved; }));
        // The star chest's own write follows the save.
        Seconds(0.3);
        ScenesBridge::Main().StoreOutcome(true);
        ShowMap();
    }
    MainScene* Scene() { return Scenes::Main().Root()->GetComponentInChildren<MainScene>(); }
    // Runs the popup check that the map starts one second after showing.
    void RunCheck() {
        const int before = Scene()->ChecksRun();
        ASSERT_TRUE(FramesUntil([&] { return Scene()->ChecksRun() > before; }));
        Frames(2);
    }
    // Opens a chest prize popup's chest and claims it.
    void OpenAndClaim(View* popup) {
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(Press("OpenButton", popup));
        Seconds(1.2);
        ASSERT_TRUE(Press("OpenButton", popup));
        Seconds(0.4);
    }
};

}  // namespace

// The map can be up before the cloud has answered that a won game is
// stored (a quick press of continue, a slow answer): its island chest looks
// again once the answer is in, so the chest that game earned is offered.
TEST_F(MapProgressTest, AMapShownBeforeTheWinIsStoredStillOffersTheIslandChest) {
    Start();
    User& u = user();
    prefs().SetInt("first_tutorial", 1);
    for (int g = 0; g < 3; ++g)
        u.default_progress.games.emplace_back(g, 1767225600, 900, 3.0, u.current_tournament);
    ShowMap();
    auto* panel = Scenes::Main().Root()->GetComponentInChildren<IslandChestPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->Completed->ActiveSelf());
    // Game 3 won: game 4, the last of the first range, is next.
    bool saved = false;
    u.SaveProgress(3, 0.9f, 3.0, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(FramesUntil([&] { return saved; }));
    EXPECT_EQ(u.GetLastNotPassedDefaultGame(), 4);
    EXPECT_TRUE(panel->Completed->ActiveSelf()) << "the chest of games 0-4 is offered";
    EXPECT_EQ(u.island_chest_prize.GetPrizeToCollect(), "0-4");
    EXPECT_TRUE(FramesUntil([&] {
        return Stored("island_chest_prize") == nlohmann::json({{"0-4", false}});
    }));
}

TEST_F(MapProgressTest, FreshProfileThroughTheTutorialTheStarChestAndTheFirstIsland) {
    Start();
    User& u = user();
    ASSERT_EQ(u.GetLastNotPassedDefaultGame(), 0);
    const int startCoins = u.coins;

    // A new player: no popup, and the tutorial starts by itself after 3 s.
    ShowMap();
    auto* play = Scenes::Main().Root()->GetComponentInChildren<PlayButton>();
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->autoplay);
    EXPECT_FALSE(play->blocked);
    Seconds(2.0);
    EXPECT_EQ(Scene()->ChecksRun(), 1);
    EXPECT_EQ(prefs().GetInt("first_tutorial", 0), 0);
    Seconds(1.5);
    EXPECT_EQ(prefs().GetInt("first_tutorial", 0), 1);
    EXPECT_FALSE(play->autoplay);
    EXPECT_FALSE(App::Instance().gameOpponents.empty()) << "the tutorial match was set up";
    // One second later the match start popup opens over the map (and only
    // it: no map popup for a new player).
    ASSERT_TRUE(FramesUntil([&] { return Popup(Type::PopupBeginLevel) != nullptr; }));
    EXPECT_EQ(Popup(Type::PopupStarChestPrize), nullptr);
    EXPECT_EQ(LinesWith("map: popup "), 0);

    // The tutorial and the games of the first island, won.
    int starChestOpened = 0;
    int islandChestsPaid = 0;
    for (int game = 0; game < 10; ++game) {
        WinGame(game, 3.0);
        RunCheck();
        // At most one popup per check.
        std::string open;
        for (size_t i = 0; i < PopupsManager::Layer()->ChildCount(); ++i)
            open += PopupsManager::Layer()->Child(i)->Name() + " ";
        ASSERT_LE(PopupsManager::Layer()->ChildCount(), 1u)
            << "after game " << game << ": " << open;
        if (View* chest = Popup(Type::PopupStarChestPrize)) {
            const int coins = u.coins;
            const int stars = u.star_chest;
            ASSERT_GE(stars, 20);
            OpenAndClaim(chest);
            ASSERT_TRUE(FramesUntil([&] { return u.star_chest == stars - 20; }));
            EXPECT_EQ(u.coins, coins + 70);
            EXPECT_TRUE(FramesUntil([&] { return Stored("star_chest") == stars - 20; }));
            ++starChestOpened;
            Seconds(2.5);
            // The interstitial that follows the chest does not stay in the
            // way: its preloader closes whether an advert came or not.
            EXPECT_TRUE(
                FramesUntil([] { return !PopupsManager::PopupShowed(Type::PopupPreloader); }));
        }
        // The island chest of games 0-4 is earned when game 4 is the next.
        auto* panel = Scenes::Main().Root()->GetComponentInChildren<IslandChestPanel>();
        ASSERT_NE(panel, nullptr);
        if (!u.island_chest_prize.GetPrizeToCollect().empty()) {
            EXPECT_EQ(u.GetLastNotPassedDefaultGame(), 4);
            EXPECT_TRUE(panel->Completed->ActiveSelf());
            const int coins = u.coins;
            ASSERT_TRUE(Press("ButtonPrize", panel->GetView()));
            Frames(2);
            View* prize = Popup(Type::PopupIslandChestPrize);
            OpenAndClaim(prize);
            ASSERT_TRUE(
                FramesUntil([&] { return u.island_chest_prize.GetPrizeToCollect().empty(); }));
            EXPECT_EQ(u.coins, coins + 40);
            EXPECT_TRUE(FramesUntil([&] {
                return Stored("island_chest_prize") == nlohmann::json({{"0-4", true}});
            }));
            ++islandChestsPaid;
            Seconds(2.5);
            EXPECT_FALSE(panel->Completed->ActiveSelf());
        }
        if (game < 9) {
            EXPECT_EQ(Popup(Type::PopupIslandUnlock), nullptr);
        }
    }
    // 10 games of 3 stars: one chest of 20, ten stars wait for the next.
    EXPECT_EQ(starChestOpened, 1);
    EXPECT_EQ(u.star_chest, 10);
    EXPECT_EQ(u.star_chest_opened, 1);
    EXPECT_EQ(islandChestsPaid, 1);

    // Game 9 ended the first island: the map still shows it, and the
    // check's popup is the unlock of island 1.
    EXPECT_EQ(u.GetLastNotPassedDefaultGame(), 10);
    // Game 10 is a multiple of five: the rating request comes first. It
    // asks for no next popup when it closes; the next visit of the map
    // brings the unlock.
    View* rate = Popup(Type::PopupRateUs);
    ASSERT_NE(rate, nullptr);
    PopupsManager::RemovePopup(rate);
    Frames(2);
    ShowMap();
    RunCheck();
    View* unlock = Popup(Type::PopupIslandUnlock);
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(prefs().GetString("openIsland"), "false");
    auto* mapIsland = Scenes::Main().Root()->GetComponentInChildren<MainIsland>();
    ASSERT_NE(mapIsland->Shown(), nullptr);
    EXPECT_EQ(mapIsland->Shown()->data->id, 0) << "the island just finished";
    Frames(2);
    auto* popup = unlock->GetComponent<PopupIslandUnlock>();
    ASSERT_NE(popup->instanceScript, nullptr);
    EXPECT_EQ(popup->instanceScript->data->id, 1);
    EXPECT_NEAR(popup->instanceScript->Tint(), 27.0f / 255.0f, 1e-3);
    ASSERT_TRUE(Press("ButtonUnlock", unlock));
    Frames(1);
    EXPECT_EQ(mapIsland->Shown()->data->id, 1) << "the map moved on to island 1";
    Seconds(3.2);
    // The popup (and its island, whose tint the popup fades) is gone by now.
    EXPECT_EQ(Popup(Type::PopupIslandUnlock), nullptr);

    // Nothing is owed any more: the check that followed opened nothing of
    // the map's, and each chest was paid once.
    EXPECT_EQ(Popup(Type::PopupStarChestPrize), nullptr);
    EXPECT_EQ(Popup(Type::PopupIslandChestPrize), nullptr);
    EXPECT_TRUE(FramesUntil([&] { return Stored("coins") == startCoins + 70 + 40; }))
        << Stored("coins");
}
