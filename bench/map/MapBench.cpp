// Costs of the map screen at 1334 × 750 with the studio's art: a whole
// frame (update and software render) with the island bobbing and the
// standings list scrolling, a rebuild of the standings widget from a
// tournament node of 100 participants, and the first frame of the map when
// a match hands back to it. Nothing here talks to a cloud: the
// profile and the catalogues are set in memory.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "content/GameManager.h"
#include "content/IslandManager.h"
#include "core/App.h"
#include "map/TournamentButton.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/View.h"
#include "platform/render/GameWindow.h"
#include "profile/GameProgress.h"
#include "profile/User.h"

namespace twinsight {
namespace {

constexpr double kStep = 1.0 / 60.0;

// A tournament node of `bots` bots and the player.
nlohmann::json Tournament(int bots) {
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

    MapScreen() {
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
        window = GameWindow::OpenOffscreen(1334, 750);
        Scenes::Main().LoadNow("Main");
        FrameLoop::Main().Tick(kStep);
        widget = Scenes::Main().Root()->GetComponentInChildren<TournamentButton>();
        if (widget) widget->ParseTournament(DataSnapshot("t", Tournament(99)));
        for (int i = 0; i < 10; ++i) FrameLoop::Main().Tick(kStep);
    }
    ~MapScreen() {
        Scenes::Main().Clear();
        FrameLoop::Main().Reset();
        App::ResetForTests();
    }
};

void BM_MapFrameScrollingStandings(benchmark::State& state) {
    MapScreen screen;
    if (!screen.window || !screen.widget || !screen.widget->scrollView) {
        state.SkipWithError("no map screen");
        return;
    }
    double t = 0;
    for (auto _ : state) {
        t += kStep;
        screen.widget->scrollView->SetNormalizedPosition(
            static_cast<float>(0.5 + 0.5 * std::sin(t)));
        FrameLoop::Main().Tick(kStep);
        screen.window->Render();
    }
}
BENCHMARK(BM_MapFrameScrollingStandings)->Unit(benchmark::kMillisecond);

void BM_StandingsRebuildHundredPlayers(benchmark::State& state) {
    MapScreen screen;
    if (!screen.widget) {
        state.SkipWithError("no map screen");
        return;
    }
    const DataSnapshot node("t", Tournament(99));
    for (auto _ : state) {
        screen.widget->ParseTournament(node);
        state.PauseTiming();
        // The old rows go in the frame's destruction phase.
        FrameLoop::Main().Tick(kStep);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(screen.widget->users.size() - 3);
}
BENCHMARK(BM_StandingsRebuildHundredPlayers)->Unit(benchmark::kMillisecond);

// Back from a match: the map scene is built from its template and its
// first frame is updated and drawn.
void BM_FirstMapFrameAfterAMatch(benchmark::State& state) {
    MapScreen screen;
    if (!screen.window) {
        state.SkipWithError("no map screen");
        return;
    }
    for (auto _ : state) {
        Scenes::Main().LoadNow("Main");
        FrameLoop::Main().Tick(kStep);
        screen.window->Render();
    }
}
BENCHMARK(BM_FirstMapFrameAfterAMatch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace twinsight

BENCHMARK_MAIN();
