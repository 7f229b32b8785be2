// Costs of the real play screen at 1334 x 750 with the software renderer: a
// match of game 32 (five participants, the studio's 1024 x 768 pictures and
// zones), the leaderboard, the bots driven every frame and found-zone
// particles running. BM_MatchFrame reports the median frame (update and
// drawing, median_ms) and the heap allocations per frame,
// counted apart for the steady frames (no find in them);
// BM_MatchStart the time from loading the play scene to the first frame
// that shows both pictures with their zones, the archive being on the
// device (its timed waits — the one-second pause before the first level and
// the flip — are skipped, they are no work).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/play/BenchMatch.h"
#include "core/App.h"
#include "core/EventsManager.h"
#include "core/Subscription.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/View.h"
#include "support/CountingNew.h"

namespace twinsight {
namespace {

void BM_MatchFrame(benchmark::State& state) {
    Match match;
    match.Play();
    std::vector<double> times;
    times.reserve(1000);
    // Frames in which someone found a difference or a freeze began or ended
    // re-sort the leaderboard and play sounds; the others are the steady
    // frames.
    int finds = 0;
    std::vector<Subscription> counted;
    for (const char* event : {EventsManager::FIND_DIFFERENCE, EventsManager::ON_FROZEN})
        counted.emplace_back(*App::Instance().eventsManager, event,
                             [&finds](const Payload*) { ++finds; });
    long allocations = 0, frames = 0, quietAllocations = 0, quietFrames = 0;
    for (auto _ : state) {
        const long before = testing::AllocationCount();
        const int findsBefore = finds;
        const auto start = std::chrono::steady_clock::now();
        match.Frame();
        match.window->Render();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        const long made = testing::AllocationCount() - before;
        allocations += made;
        ++frames;
        if (finds == findsBefore) {
            quietAllocations += made;
            ++quietFrames;
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2];
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
    state.counters["allocs_per_steady_frame"] =
        quietFrames ? static_cast<double>(quietAllocations) / quietFrames : 0.0;
    state.counters["events"] = finds;
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_MatchStart(benchmark::State& state) {
    Match match;
    // Between runs the screen rests on an empty scene, so nothing else works.
    Scenes::Main().RegisterBuilder(
        "BenchEmpty", [](View& root) { root.CreateChild("Popups")->SetTag("popups"); });
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Scenes::Main().LoadNow("Game");
        // The frames of the start; the timed waits are skipped by moving the
        // clocks, the work of each frame is kept.
        for (int i = 0; i < 400 && !Match::PicturesShown(); ++i) {
            match.clock->Advance(0.25);
            FrameLoop::Main().Tick(0.25);
        }
        match.window->Render();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        times.push_back(ms);
        state.PauseTiming();
        Scenes::Main().LoadNow("BenchEmpty");
        FrameLoop::Main().Tick(kStep);
        state.ResumeTiming();
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2];
    state.counters["first_ms"] =
        times.empty() ? 0.0 : *std::max_element(times.begin(), times.end());
}
BENCHMARK(BM_MatchStart)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace twinsight

BENCHMARK_MAIN();
