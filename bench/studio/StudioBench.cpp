// How long the studio takes: one level pair on one core (paint both
// pictures, make the zones, encode both JPEGs, zip them), the whole default
// content on two threads, and how big the archives come out.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "ArchiveWriter.h"
#include "CatalogueBuilder.h"
#include "ContentBuilder.h"
#include "LevelMaker.h"

namespace fs = std::filesystem;
using namespace twinsight::studio;

namespace {

fs::path Scratch(const std::string& name) {
    fs::path p = fs::temp_directory_path() /
                 ("twinsight-bench-" + name + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(p);
    return p;
}

void LevelPair(benchmark::State& state) {
    fs::path dir = Scratch("level");
    int n = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        LevelSpec spec;
        spec.game = 10 + n % 50;
        spec.round = n % 3;
        spec.differences = static_cast<int>(state.range(0));
        spec.ease = 0.5;
        auto made = LevelMaker::Make(spec);
        if (!made) {
            state.SkipWithError("no level");
            break;
        }
        LevelFiles& files = *made;
        ArchiveWriter zip;
        bytes = files.first.size() + files.second.size();
        zip.Add("v/round_1/1/1.jpg", std::move(files.first), false);
        zip.Add("v/round_1/1/2.jpg", std::move(files.second), false);
        zip.Add("v/round_1/1/data.json", files.data);
        std::string error;
        if (!zip.Write(dir / "level.zip", error)) state.SkipWithError(error.c_str());
        ++n;
    }
    state.counters["pair_KB"] = static_cast<double>(bytes) / 1024.0;
    fs::remove_all(dir);
}
BENCHMARK(LevelPair)->Arg(3)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond);

void WholeDefaultContent(benchmark::State& state) {
    fs::path dir = Scratch("content");
    std::ofstream(dir / "settings.json")
        << "{\"reservedOpponentUuid\": \"BenchReservedOpponent0000001\"}";
    BuildStats stats;
    for (auto _ : state) {
        BuildOptions options;
        options.out = dir / "content";
        options.settings = dir / "settings.json";
        options.threads = static_cast<int>(state.range(0));
        std::string error;
        if (!ContentBuilder::Build(options, stats, error)) state.SkipWithError(error.c_str());
    }
    uintmax_t total = 0, largest = 0;
    for (auto& [path, size] : stats.archives) {
        total += size;
        largest = std::max(largest, size);
    }
    state.counters["levels"] = stats.levels;
    state.counters["archives"] = static_cast<double>(stats.archives.size());
    state.counters["archive_mean_KB"] =
        stats.archives.empty() ? 0 : total / 1024.0 / stats.archives.size();
    state.counters["archive_max_KB"] = largest / 1024.0;
    state.counters["total_MB"] = total / 1048576.0;
    fs::remove_all(dir);
}
BENCHMARK(WholeDefaultContent)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
