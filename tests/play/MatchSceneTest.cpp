// Whole matches through the real scenes: the begin popup downloads the
// level archive and counts down, the play screen runs the match with its
// bots, the round popups eliminate, and the win or fail popup ends it; the
// profile and the statistics records are then read back from the cloud.
#include "MatchHarness.h"
#include "match/Game.h"
#include "match/GameOpponent.h"

namespace twinsight::testing {
namespace {

class MatchSceneTest : public MatchHarness {
  protected:
    nlohmann::json Profile() {
        auto value = cloud->Read(cloud->Users().Child("users/" + cloud->UserId()));
        return value ? *value : nlohmann::json();
    }
    // Waits for the profile writes of the match end to land.
    void Settle() {
        for (int i = 0; i < 60; ++i) Frame();
        CloudFixture::RunFor(0.3);
    }
};

TEST_F(MatchSceneTest, TutorialGameIsWonAndStored) {
    const int livesBefore = App::Instance().user->lives;
    ASSERT_TRUE(StartMatch());
    EXPECT_EQ(App::Instance().GetMyGame()->id, 0);
    EXPECT_EQ(App::Instance().gameOpponents.size(), 2u);
    PlayerSimulation player(PlayerSimulation::Policy::fast, 1);
    ASSERT_EQ(Play(player, 600), PlayerSimulation::Outcome::won);
    Settle();
    const nlohmann::json profile = Profile();
    EXPECT_EQ(profile["lives"], livesBefore) << "the life spent at the start came back";
    EXPECT_EQ(App::Instance().user->GetLastNotPassedDefaultGame(), 1);
    EXPECT_TRUE(profile["progress"]["default"].contains("game_0")) << profile.dump();
    EXPECT_GE(StoredRecords("def_levels_result"), 1);
    EXPECT_GE(StoredRecords("def_levels"), 1);
}

TEST_F(MatchSceneTest, FourOpponentGameIsWonRoundByRound) {
    PassGamesBefore(32);
    const int livesBefore = App::Instance().user->lives;
    ASSERT_TRUE(StartMatch());
    ASSERT_EQ(App::Instance().gameOpponents.size(), 5u);
    PlayerSimulation player(PlayerSimulation::Policy::fast, 7);
    ASSERT_EQ(Play(player, 1800), PlayerSimulation::Outcome::won);
    EXPECT_EQ(App::Instance().gameOpponents.size(), 1) << "four eliminations";
    Settle();
    EXPECT_EQ(Profile()["lives"], livesBefore);
    EXPECT_EQ(App::Instance().user->GetLastNotPassedDefaultGame(), 33);
    EXPECT_GE(StoredRecords("def_levels"), 4) << "one round record per round";
}

TEST_F(MatchSceneTest, IdlePlayerIsEliminatedAndLosesTheLife) {
    PassGamesBefore(1);
    const int livesBefore = App::Instance().user->lives;
    ASSERT_TRUE(StartMatch());
    PlayerSimulation player(PlayerSimulation::Policy::idle, 3);
    ASSERT_EQ(Play(player, 3600), PlayerSimulation::Outcome::lost);
    Settle();
    EXPECT_EQ(Profile()["lives"], livesBefore - 1);
    EXPECT_EQ(App::Instance().user->GetLastNotPassedDefaultGame(), 1);
    EXPECT_GE(StoredRecords("def_levels_result"), 1);
}

}  // namespace
}  // namespace twinsight::testing
