// What one committed write costs the event streams while many listeners are
// open: BM_PublishAmongIdleListeners has every listener on a node of its own
// (each player on their own profile) and writes to one of them, so all but
// one listener are untouched; BM_PublishToOneNode has them all on the
// written node (every listener hears it).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "EventStreams.h"

namespace {

using twinsight::cloud::EventListener;
using twinsight::cloud::EventStreams;
using twinsight::cloud::TreePath;
using twinsight::cloud::TreeWrite;

TreePath Path(const std::string& text) {
    return *TreePath::Parse(text, nullptr);
}

void BM_PublishAmongIdleListeners(benchmark::State& state) {
    EventStreams streams;
    std::vector<std::shared_ptr<EventListener>> listeners;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        listeners.push_back(
            streams.Add("users", Path("users/u" + std::to_string(i)), nullptr, 1u << 30));
    std::vector<TreeWrite> writes = {
        {TreeWrite::Kind::Set, "users", Path("users/u7/coins"), nlohmann::json(5)}};
    for (auto _ : state) streams.Publish(writes);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PublishAmongIdleListeners)->Arg(1000)->Arg(20000);

void BM_PublishToOneNode(benchmark::State& state) {
    EventStreams streams;
    std::vector<std::shared_ptr<EventListener>> listeners;
    for (int i = 0; i < state.range(0); ++i)
        listeners.push_back(streams.Add("users", Path("users/u7"), nullptr, 1u << 30));
    std::vector<TreeWrite> writes = {
        {TreeWrite::Kind::Set, "users", Path("users/u7/coins"), nlohmann::json(5)}};
    for (auto _ : state) {
        streams.Publish(writes);
        state.PauseTiming();
        for (auto& l : listeners) l->TakeNow();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PublishToOneNode)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
