// A new player's first island played through the real scenes: the map
// starts the tutorial by itself, a simulated player wins every match on
// the play screen, the win popup brings the map back, and the map's popups
// are answered as a player would. By the end the star chest has been
// opened, the island chest of the first range collected and the second
// island unlocked, each exactly once.
#include <gtest/gtest.h>

#include "core/EventsManager.h"
#include "map/Island.h"
#include "map/IslandChestPanel.h"
#include "map/MainIsland.h"
#include "platform/engine/Button.h"
#include "platform/engine/View.h"
#include "platform/services/Prefs.h"
#include "play/MatchHarness.h"

namespace twinsight::testing {
namespace {

using Type = PopupsManager::Type;

class MapPlaythroughTest : public MatchHarness {
  protected:
    View* Popup(Type type) const {
        View* layer = PopupsManager::Layer();
        const std::string name = PopupsManager::Name(type);
        for (size_t i = 0; layer && i < layer->ChildCount(); ++i)
            if (layer->Child(i)->Name() == name) return layer->Child(i);
        return nullptr;
    }
    bool Press(View* from, const std::string& name) {
        View* target = from ? from->FindDeep(name) : nullptr;
        Button* button = target ? target->GetComponent<Button>() : nullptr;
        return button && button->Click();
    }
    void Seconds(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) Frame();
    }
    bool FramesUntil(const std::function<bool()>& done, double seconds = 120) {
        for (double t = 0; t < seconds; t += kFrame) {
            if (done()) return true;
            Frame();
            CloudFixture::RunFor(0.002);
        }
        return done();
    }
    void OpenAndClaim(View* popup) {
        ASSERT_TRUE(Press(popup, "OpenButton"));
        Seconds(1.2);
        ASSERT_TRUE(Press(popup, "OpenButton"));
        Seconds(2.6);
    }
    // Back on the map: answers its popups until none is left.
    void AnswerMap() {
        for (int round = 0; round < 8; ++round) {
            Seconds(1.3);
            // The map's check opens its popup once the cloud has answered,
            // which on a busy machine is later than the game's second.
            auto shown = [] {
                View* layer = PopupsManager::Layer();
                return layer && layer->ChildCount() > 0;
            };
            for (int wait = 0; wait < 200 && !shown(); ++wait) {
                Frame();
                CloudFixture::RunFor(0.01);
            }
            View* layer = PopupsManager::Layer();
            if (!shown()) return;
            if (View* chest = Popup(Type::PopupStarChestPrize)) {
                OpenAndClaim(chest);
                ++starChests;
                // The grant's answer comes from the cloud in its own time.
                ASSERT_TRUE(FramesUntil(
                    [&] { return !App::Instance().user->ClaimUnderWay(User::kStarChestClaim); }));
            } else if (View* unlock = Popup(Type::PopupIslandUnlock)) {
                Seconds(0.2);
                ASSERT_TRUE(Press(unlock, "ButtonUnlock"));
                Seconds(3.3);
                ++unlocks;
            } else {
                // Another screen's popup (rating, name, bonus): closed the
                // way its own button closes it, asking for the next one.
                PopupsManager::RemovePopup(layer->Child(layer->ChildCount() - 1));
                Seconds(0.1);
                App::Instance().eventsManager->TriggerEvent(EventsManager::CHECK_FOR_POPUPS);
            }
        }
    }
    void CollectIslandChest() {
        auto* panel = Scenes::Main().Root()->GetComponentInChildren<IslandChestPanel>();
        ASSERT_NE(panel, nullptr);
        if (!panel->Completed->ActiveSelf()) return;
        ASSERT_TRUE(Press(panel->GetView(), "ButtonPrize"));
        Seconds(0.2);
        View* prize = Popup(Type::PopupIslandChestPrize);
        ASSERT_NE(prize, nullptr);
        const std::string range = App::Instance().user->island_chest_prize.GetPrizeToCollect();
        OpenAndClaim(prize);
        ++islandChests;
        ASSERT_TRUE(FramesUntil(
            [&] { return !App::Instance().user->ClaimUnderWay(User::IslandChestClaim(range)); }));
    }
    int starChests = 0, islandChests = 0, unlocks = 0;
};

TEST_F(MapPlaythroughTest, FirstIslandThroughRealMatchesPaysEachChestOnce) {
    User& user = *App::Instance().user;
    ASSERT_EQ(user.GetLastNotPassedDefaultGame(), 0);
    ASSERT_EQ(Prefs::Instance().GetInt("first_tutorial", 0), 0);
    // Adverts are off so that a press of the play button starts the match.
    user.isAdsRemoved = true;
    const int coinsBefore = user.coins;
    for (int game = 0; game < 10; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        if (game > 0) {
            ASSERT_EQ(Scenes::Main().CurrentName(), "Main");
            View* play = Scenes::Main().Root()->FindDeep("PlayButton");
            ASSERT_TRUE(play && play->GetComponent<Button>()->Click());
        }
        // The tutorial starts by itself three seconds after the map shows.
        ASSERT_TRUE(FramesUntil([] { return Scenes::Main().CurrentName() == "Game"; }));
        PlayerSimulation player(PlayerSimulation::Policy::fast, 11 + game);
        ASSERT_EQ(Play(player, 1800), PlayerSimulation::Outcome::won);
        Seconds(1.0);
        View* win = Popup(Type::PopupWinGame);
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return Press(win, "Continue"); }, 10));
        ASSERT_TRUE(FramesUntil([] { return Scenes::Main().CurrentName() == "Main"; }));
        // The win counts at once; the island it unlocks is owed once the
        // cloud has stored it (until then the win is kept on the device).
        ASSERT_TRUE(
            FramesUntil([&] { return user.GetLastNotPassedDefaultGame() == game + 1; }, 30));
        ASSERT_TRUE(FramesUntil([&] { return !WinKept(); }));
        AnswerMap();
        CollectIslandChest();
    }
    EXPECT_EQ(Prefs::Instance().GetInt("first_tutorial", 0), 1);
    EXPECT_EQ(starChests, user.star_chest_opened);
    EXPECT_GE(starChests, 1);
    EXPECT_EQ(islandChests, 1);
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(Prefs::Instance().GetString("openIsland"), "false");
    auto* mapIsland = Scenes::Main().Root()->GetComponentInChildren<MainIsland>();
    ASSERT_NE(mapIsland->Shown(), nullptr);
    EXPECT_EQ(mapIsland->Shown()->data->id, 1);
    // Nothing more is owed; the chests paid 70 and 40 coins.
    AnswerMap();
    CollectIslandChest();
    EXPECT_EQ(islandChests, 1);
    EXPECT_LT(user.star_chest, 20);
    EXPECT_GE(user.coins, coinsBefore + 70 * starChests + 40);
}

}  // namespace
}  // namespace twinsight::testing
