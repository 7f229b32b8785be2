#pragma once

// The map screen for the benchmarks, with the studio's art: six islands,
// fourteen games passed, a tournament of 100 participants in the standings
// widget, an off-screen software window of the size asked for. Nothing
// talks to a cloud: the profile and the catalogues are set in memory.
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "content/IslandManager.h"
#include "core/App.h"
#include "map/TournamentButton.h"
#include "match/GameManager.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/View.h"
#include "platform/render/GameWindow.h"
#include "profile/GameProgress.h"
#include "profile/User.h"

namespace twinsight {

inline constexpr double kMapStep = 1.0 / 60.0;

// A tournament node of `bots` bots and the player.
inline nlohmann::json Tournament(int bots) {
    nlohmann::json node = {{"expire", App::Instance().serverTime() + 7200}};
    for (int i = 0; i < bots; ++i)
        node["bots"]["bot" + std::to_string(i)] = {{"name", "Bot " + std::to_string(i)},
                                                   {"points", 37 * i % 2000},
                                                   {"uuid", "bot-" + std::to_string(i)},
                                                   {"img", "users_images/default*cat.jpg"}};
    node["players"]["me"] = {{"name", "Me"}, {"points", 700}, {"uuid", "me"}};
    return node;
}

struct MapScreen {
    std::unique_ptr<GameWindow> window;
    TournamentButton* widget = nullptr;

    explicit MapScreen(int width = 1334, int height = 750) {
        App::ResetForTests();
        App& app = App::Instance();
        nlohmann::json islands = nlohmann::json::object();
        for (int i = 0; i < 6; ++i)
            islands["island_" + std::to_string(i)] = {
                {"id", i},
                {"levels", 10},
                {"gradient", {{"top", "#55A9FF"}, {"bottom", "#C3FF74"}}}};
        app.islandManager->Load(islands);
        nlohmann::json games = nlohmann::json::object();
        for (int g = 0; g < 60; ++g) games["g" + std::to_string(g)] = {{"id", g}, {"rounds", {}}};
        app.gameManager->Load(games);
        app.user->uuid = "me";
        app.user->lives = 3;
        app.user->last_lose_live_time = app.serverTime();
        for (int g = 0; g < 14; ++g)
            app.user->default_progress.games.emplace_back(g, 1767225600, 900, 3.0, "");
        window = GameWindow::OpenOffscreen(width, height);
        Scenes::Main().LoadNow("Main");
        FrameLoop::Main().Tick(kMapStep);
        widget = Scenes::Main().Root()->GetComponentInChildren<TournamentButton>();
        if (widget) widget->ParseTournament(DataSnapshot("t", Tournament(99)));
        for (int i = 0; i < 10; ++i) FrameLoop::Main().Tick(kMapStep);
    }
    // Whether the screen, its window and its standings list are there.
    bool Ready() const { return window && widget && widget->scrollView; }
    // One drawn frame with the standings list swinging up and down.
    void ScrollingFrame() {
        scrolled_ += kMapStep;
        widget->scrollView->SetNormalizedPosition(
            static_cast<float>(0.5 + 0.5 * std::sin(scrolled_)));
        FrameLoop::Main().Tick(kMapStep);
        window->Render();
    }
    ~MapScreen() {
        Scenes::Main().Clear();
        FrameLoop::Main().Reset();
        App::ResetForTests();
    }

  private:
    double scrolled_ = 0;
};

}  // namespace twinsight
