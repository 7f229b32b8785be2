// bench_extract [runs] [folder]: every archive of the generated content
// (the levels' picture sets and the avatars) extracted by Zip::ExtractAll,
// each into a folder of its own, against the same archives extracted by a
// loop of `unzip -q -o` into the same kind of folders, round after round
// side by side. Each round extracts twice: into empty folders ("new"), then
// again into the same folders, replacing every file ("again", as a level
// downloaded anew lands on its old files); folders are removed outside the
// timing. The figures are the median rounds and their ratio, with the best
// and worst ratio of a round. The folders go below `folder` (default: the
// system's temp folder), so the disk is the one the game would write to.
// Run by hand: build/bench/bench_extract 10
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/Zip.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

bool Unzip(const fs::path& archive, const fs::path& folder) {
    const std::string a = archive.string(), d = folder.string();
    const char* argv[] = {"unzip", "-q", "-o", a.c_str(), "-d", d.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "unzip", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    using twinsight::Zip;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const fs::path root =
        (argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path()) / "twinsight-bench-extract";
    std::vector<fs::path> archives;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(fs::path(TS_CONTENT_DIR) / "storage", ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".zip")
            archives.push_back(it->path());
    std::sort(archives.begin(), archives.end());
    if (archives.empty()) {
        std::fprintf(stderr, "bench_extract: no archives below %s/storage\n", TS_CONTENT_DIR);
        return 1;
    }
    std::uintmax_t bytes = 0;
    for (const auto& a : archives) bytes += fs::file_size(a, ec);
    std::printf("%zu archives, %.1f MB; %d rounds, each from empty folders below %s\n",
                archives.size(), bytes / 1e6, runs, root.string().c_str());
    struct Figures {
        std::vector<double> ours, theirs, ratios;
        void Add(double zip, double unzip) {
            ours.push_back(zip);
            theirs.push_back(unzip);
            ratios.push_back(zip / unzip);
        }
        void Print(const char* what) const {
            std::printf("%-6s median: Zip %.3f s, unzip %.3f s, %.2fx (rounds %.2fx to %.2fx)\n",
                        what, Median(ours), Median(theirs), Median(ours) / Median(theirs),
                        *std::min_element(ratios.begin(), ratios.end()),
                        *std::max_element(ratios.begin(), ratios.end()));
        }
    };
    // Every archive into root/<tool>/<index>; the seconds it took, or -1.
    const auto zipAll = [&] {
        const auto start = Clock::now();
        for (size_t i = 0; i < archives.size(); ++i)
            if (!Zip::ExtractAll(archives[i], root / "zip" / std::to_string(i))
                     .status.Succeeded()) {
                std::fprintf(stderr, "bench_extract: %s failed\n", archives[i].c_str());
                return -1.0;
            }
        return Seconds(start);
    };
    const auto unzipAll = [&] {
        const auto start = Clock::now();
        for (size_t i = 0; i < archives.size(); ++i)
            if (!Unzip(archives[i], root / "unzip" / std::to_string(i))) {
                std::fprintf(stderr, "bench_extract: unzip %s failed\n", archives[i].c_str());
                return -1.0;
            }
        return Seconds(start);
    };
    Figures fresh, again;
    for (int r = 0; r < runs; ++r) {
        fs::remove_all(root, ec);
        fs::create_directories(root / "zip", ec);
        fs::create_directories(root / "unzip", ec);
        const double zipNew = zipAll(), unzipNew = unzipAll();
        const double zipAgain = zipAll(), unzipAgain = unzipAll();
        if (zipNew < 0 || unzipNew < 0 || zipAgain < 0 || unzipAgain < 0) return 1;
        fresh.Add(zipNew, unzipNew);
        again.Add(zipAgain, unzipAgain);
        std::printf(
            "round %2d: new Zip %.3f s, unzip %.3f s, %.2fx; again Zip %.3f s, unzip %.3f s, "
            "%.2fx\n",
            r + 1, zipNew, unzipNew, zipNew / unzipNew, zipAgain, unzipAgain,
            zipAgain / unzipAgain);
        std::fflush(stdout);
    }
    fs::remove_all(root, ec);
    fresh.Print("new");
    again.Print("again");
    return 0;
}
