#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "content/Config.h"
#include "content/IslandManager.h"
#include "core/App.h"
#include "core/Utils.h"
#include "match/GameManager.h"
#include "match/MatchStart.h"
#include "platform/Clock.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/AppPaths.h"
#include "platform/services/Prefs.h"
#include "play/PlayerSimulation.h"
#include "profile/User.h"
#include "support/CloudFixture.h"
#include "support/TempDir.h"
#include "ui/PopupsManager.h"

namespace twinsight::testing {

// A whole match through the real scenes against a real cloud seeded with
// the studio's content: the profile, configuration and catalogues are read
// from it the way the loading flow does, the match starts from the map,
// and the frame loop runs on a manual clock that moves with the frames, so
// the bots' server-time pace follows the game.
class MatchHarness : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 30.0;

    void SetUp() override {
        FrameLoop::Main().Reset();
        App::ResetForTests();
        AppPaths::SetRoot(root.path());
        AnalyticsSink::SetFolder(root.path() / "logs");
        Screen::Main().Resize(1334, 750);
        CloudFixture::Options options;
        options.contentDir = TS_CONTENT_DIR;
        options.installDefaults = true;
        // The statistics database is write-only for players: the records
        // are counted from the cloud's own request log.
        options.tune = [this](twinsight::cloud::CloudServerOptions& server) {
            server.logRequests = true;
            server.logSink = [this](const std::string& line) {
                std::lock_guard<std::mutex> lock(logMutex);
                cloudLog.push_back(line);
            };
        };
        cloud = std::make_unique<CloudFixture>(options);
        ASSERT_TRUE(cloud->Ok()) << cloud->Error();
        Utils::SetInternetChecker([this] { return online; });
        App& app = App::Instance();
        bool config = false, user = false, games = false, islands = false;
        app.config->fech([&](bool ok) { config = ok; });
        app.user->fech(cloud->UserId(), [&](bool ok) { user = ok; });
        app.gameManager->fech([&](bool ok) { games = ok; });
        app.islandManager->fech([&](bool ok) { islands = ok; });
        ASSERT_TRUE(CloudFixture::RunUntil([&] { return config && user && games && islands; }));
        ASSERT_TRUE(Scenes::Main().LoadNow("Main"));
        clock = std::make_shared<ManualClock>(Clock::Current().UnixSeconds());
        Clock::Set(clock);
    }
    void TearDown() override {
        FrameLoop::Main().Reset();
        Utils::SetInternetChecker(nullptr);
        App::ResetForTests();
        Clock::Set(nullptr);
        cloud.reset();
        AnalyticsSink::SetFolder({});
        AppPaths::SetRoot({});
    }

    // Marks games 0 .. next-1 passed, so the next match is game `next`.
    void PassGamesBefore(int next) {
        auto& progress = App::Instance().user->default_progress.games;
        progress.clear();
        for (int id = 0; id < next; ++id) progress.emplace_back(id, 500, 1, 0.0, "");
    }

    // One frame of the game, the clock moving along.
    void Frame() {
        clock->Advance(kFrame);
        FrameLoop::Main().Tick(kFrame);
        // Cloud answers arrive on the dispatcher between frames too.
        CloudFixture::RunFor(0.0);
    }

    // Presses the view named `name` (a name or a path tail) through the real
    // input, as a player would, a frame passing with each step; false when
    // it is not pressable now.
    bool PressNow(const std::string& name) {
        if (!ScriptRunner::FindPressable(name)) return false;
        std::vector<ScriptRunner::Step> steps;
        std::string error, failure;
        ScriptRunner::Parse(nlohmann::json::array({{{"press", name}}}), steps, error);
        ScriptRunner::Hooks hooks;
        hooks.frame = [this](double) {
            Frame();
            return true;
        };
        hooks.realTime = false;
        return ScriptRunner::Run(steps, hooks, failure);
    }

    // Whether a won game of this profile waits on the device for the cloud
    // to store it.
    static bool WinKept() {
        const auto all = nlohmann::json::parse(
            Prefs::Instance().GetString(User::kKeptWinsPref, "{}"), nullptr, false);
        return all.is_object() && all.contains(App::Instance().user->uuid);
    }

    // Runs the simulated player until the match ends or `seconds` of game
    // time pass.
    PlayerSimulation::Outcome Play(PlayerSimulation& player, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            player.Step(kFrame);
            Frame();
            if (player.Result() != PlayerSimulation::Outcome::playing) return player.Result();
        }
        return player.Result();
    }

    // Starts the player's next match from the map and waits for the play
    // scene.
    bool StartMatch() {
        MatchStart::StartGame();
        // Avatars and the level archive come over the network in real time.
        for (int i = 0; i < 30 * 120 && Scenes::Main().CurrentName() != "Game"; ++i) {
            Frame();
            CloudFixture::RunFor(0.01);
        }
        return Scenes::Main().CurrentName() == "Game";
    }

    // Stored statistics records below `node` ("def_levels", ...).
    int StoredRecords(const std::string& node) {
        std::lock_guard<std::mutex> lock(logMutex);
        int count = 0;
        const std::string wanted = "/db/statistics/" + node + "/";
        for (const std::string& line : cloudLog)
            if (line.find(wanted) != std::string::npos && line.find("PUT") != std::string::npos &&
                line.find(" 200") != std::string::npos)
                ++count;
        return count;
    }

    TempDir root;
    std::mutex logMutex;
    std::vector<std::string> cloudLog;
    std::unique_ptr<CloudFixture> cloud;
    std::shared_ptr<ManualClock> clock;
    bool online = true;
};

}  // namespace twinsight::testing
