#pragma once

// A match of the real play screen for the benchmarks: game 32 (five
// participants, the studio's pictures and zones), its archive unpacked on
// the device, the profile and the catalogues in memory, an off-screen
// software window of the size asked for.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/Config.h"
#include "content/DownloadManager.h"
#include "core/App.h"
#include "core/Utils.h"
#include "match/Game.h"
#include "match/GameManager.h"
#include "match/GameOpponent.h"
#include "match/MatchSetup.h"
#include "platform/Clock.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/View.h"
#include "platform/render/GameWindow.h"
#include "platform/services/AppPaths.h"
#include "play/DifferenceShape.h"
#include "play/GameSide.h"
#include "profile/User.h"
#include "ui/ActiveTags.h"

namespace twinsight {

inline constexpr int kGame = 32;
inline constexpr double kStep = 1.0 / 60.0;

struct Match {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "twinsight-bench-play";
    std::unique_ptr<GameWindow> window;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1767225600.0);

    explicit Match(int width = 1334, int height = 750) {
        std::filesystem::remove_all(root);
        AppPaths::SetRoot(root);
        Clock::Set(clock);
        App::ResetForTests();
        App& app = App::Instance();
        app.user->uuid = "bench-player";
        app.user->lives = 5;
        Utils::SetInternetChecker([] { return true; });
        std::ifstream in(std::filesystem::path(TS_CONTENT_DIR) / "db" / "config.json");
        const nlohmann::json content = nlohmann::json::parse(in, nullptr, false);
        app.gameManager->Load(content["games_v1"]["default"]);
        const Game* game = app.gameManager->GetGame(kGame);
        std::vector<OpponentJson> roster(4);
        for (int i = 0; i < 4; ++i) {
            roster[i].uuid = "bot-" + std::to_string(i);
            roster[i].name = "Bot " + std::to_string(i);
        }
        app.gameOpponents = MatchSetup::CreateParticipants(
            *game, 0, roster, "", GameOpponent("", "Player", app.user->uuid));
        // The archive on the device, as the begin popup leaves it.
        const Game& mine = *app.GetMyGame();
        const auto folder = AppPaths::DataFolder() / ("levels/" + mine.formatedId() + "/set_0");
        std::filesystem::create_directories(folder);
        const auto archive = std::filesystem::path(TS_CONTENT_DIR) / "storage/levels_1/default" /
                             ("level_" + mine.formatedId()) / "set_0" / (mine.version() + ".zip");
        DownloadManager::Unpack(archive.string(), folder.string());
        window = GameWindow::OpenOffscreen(width, height);
        Screen::Main().Resize(width, height);
    }
    ~Match() {
        FrameLoop::Main().Reset();
        App::ResetForTests();
        Utils::SetInternetChecker(nullptr);
        Clock::Set(nullptr);
        AppPaths::SetRoot({});
        std::filesystem::remove_all(root);
    }
    static GameSide* Side(const char* tag) {
        View* view = ActiveTags::Find(tag);
        return view ? view->GetComponent<GameSide>() : nullptr;
    }
    static bool PicturesShown() {
        GameSide* right = Side(GameSide::kRightTag);
        GameSide* left = Side(GameSide::kLeftTag);
        return right && left && right->Ready() && left->Ready();
    }
    void Frame() {
        clock->Advance(kStep);
        FrameLoop::Main().Tick(kStep);
    }
    // Loads the play scene and plays until both pictures show, with two
    // differences found (their particles and outlines on screen), then a
    // second of drawn frames.
    void Play() {
        Scenes::Main().LoadNow("Game");
        for (int i = 0; i < 600 && !PicturesShown(); ++i) Frame();
        for (int n = 0; n < 2; ++n) {
            GameSide* right = Side(GameSide::kRightTag);
            if (DifferenceShape* zone = right ? right->GetNotFindedDifference() : nullptr)
                zone->CheckForHit(zone->GetView()->WorldPosition().x,
                                  zone->GetView()->WorldPosition().y);
            Frame();
        }
        for (int i = 0; i < 60; ++i) {
            Frame();
            window->Render();
        }
    }
};

}  // namespace twinsight
