// Costs of the map screen at 1334 × 750 with the studio's art: a whole
// frame (update and software render) with the island bobbing and the
// standings list scrolling, a rebuild of the standings widget from a
// tournament node of 100 participants, and the first frame of the map when
// a match hands back to it. Nothing here talks to a cloud: the
// profile and the catalogues are set in memory.
#include <benchmark/benchmark.h>

#include "bench/map/BenchMapScreen.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"

namespace twinsight {
namespace {

void BM_MapFrameScrollingStandings(benchmark::State& state) {
    MapScreen screen;
    if (!screen.Ready()) {
        state.SkipWithError("no map screen");
        return;
    }
    for (auto _ : state) screen.ScrollingFrame();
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
        FrameLoop::Main().Tick(kMapStep);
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
        FrameLoop::Main().Tick(kMapStep);
        screen.window->Render();
    }
}
BENCHMARK(BM_FirstMapFrameAfterAMatch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace twinsight

BENCHMARK_MAIN();
