// A won match whose save meets a silent cloud: the cloud stops answering
// the moment the match is won, and the save times out. The win counts at
// once (the map's Play sets up the next game, not the one just won), is
// kept on the device, and the next visit of the map, with the cloud back,
// stores it once: the game with its stars in the chest, and a later visit
// stores nothing again.
#include "MatchHarness.h"
#include "map/PlayButton.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "platform/cloud/CloudConnection.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/ScriptedInput.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "support/SilentServer.h"

namespace twinsight::testing {
namespace {

class WonGameSaveTest : public MatchHarness {
  protected:
    nlohmann::json Stored(const std::string& member) {
        auto value = cloud->Read(cloud->Users().Child("users/" + cloud->UserId() + "/" + member));
        return value ? *value : nlohmann::json();
    }
    bool FramesUntil(const std::function<bool()>& done, int frames = 30 * 60) {
        for (int i = 0; i < frames && !done(); ++i) {
            Frame();
            CloudFixture::RunFor(0.005);
        }
        return done();
    }
    // Presses a named view through the real input, as a player would.
    bool Press(const std::string& name) {
        return FramesUntil([&] { return ScriptRunner::FindPressable(name) != nullptr; }, 300) &&
               PressNow(name);
    }
    bool saveFailed = false;
};

TEST_F(WonGameSaveTest, AWinWhoseSaveMeetsSilenceCountsAtOnceAndIsStoredOnceLater) {
    App& app = App::Instance();
    PassGamesBefore(3);
    ASSERT_EQ(Stored("star_chest"), nullptr);
    SilentServer silent;
    const std::shared_ptr<CloudConnection> connection = CloudConnection::Default();
    const std::string cloudUrl = connection->BaseUrl();
    // The cloud falls silent as the match is won, before the save is sent.
    const int sink = Log::AddSink([&](Log::Level, const std::string& line) {
        if (line == "SaveDailyEvent: win_x_games") {
            connection->SetBaseUrl(silent.BaseUrl());
            connection->SetTimeoutSeconds(4.0);
        }
        if (line.rfind("game won: reading the profile", 0) == 0) saveFailed = true;
    });
    ASSERT_TRUE(StartMatch());
    PlayerSimulation player(PlayerSimulation::Policy::fast, 1);
    ASSERT_EQ(Play(player, 1800), PlayerSimulation::Outcome::won);
    ASSERT_EQ(connection->BaseUrl(), silent.BaseUrl());
    const double stars = app.GetMyGame()->CalculateStars();
    EXPECT_TRUE(WinKept());

    // Straight back to the map, the save still unanswered: Play offers the
    // next game.
    ASSERT_TRUE(Press("PopupWinGame/Panel/Continue"));
    ASSERT_TRUE(FramesUntil([] { return Scenes::Main().CurrentName() == "Main"; }));
    auto* play = Scenes::Main().Root()->GetComponentInChildren<PlayButton>();
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(saveFailed) << "the map came after the save's answer";
    EXPECT_EQ(play->lastNotPassedDefaultGame, 4) << "Play would start the game just won";

    // The save times out; the win stays counted and kept.
    ASSERT_TRUE(FramesUntil([&] { return saveFailed; }));
    Log::RemoveSink(sink);
    EXPECT_TRUE(WinKept());
    EXPECT_EQ(app.user->GetLastNotPassedDefaultGame(), 4);
    EXPECT_TRUE(Stored("progress/default/game_3").is_null());

    // The cloud is back: the next visit of the map stores the win, once.
    connection->SetBaseUrl(cloudUrl);
    connection->SetTimeoutSeconds(CloudFixture::kPatienceSeconds);
    ASSERT_TRUE(Scenes::Main().LoadNow("Main"));
    ASSERT_TRUE(FramesUntil([&] { return !WinKept(); }));
    const nlohmann::json won = Stored("progress/default/game_3");
    ASSERT_TRUE(won.is_object()) << won.dump();
    EXPECT_EQ(won["stars"], stars);
    EXPECT_EQ(Stored("star_chest"), static_cast<int>(stars));
    ASSERT_TRUE(Scenes::Main().LoadNow("Main"));
    FramesUntil([] { return false; }, 60);
    EXPECT_EQ(Stored("star_chest"), static_cast<int>(stars)) << "stored once";
    EXPECT_EQ(app.user->GetLastNotPassedDefaultGame(), 4);
}

}  // namespace
}  // namespace twinsight::testing
