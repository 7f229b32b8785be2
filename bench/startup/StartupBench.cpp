// bench_startup [runs]: how long the game takes from launch to its first
// frame of "Main", with the content already on the device and a kept
// session (no sign-in screen), and how that time splits over the loading
// chain's steps. The first run after the preparation is the cold one (a new
// process, nothing of it warm but the files); the following runs are warm.
//
// Each run is `twinsight --headless --script` with one step, waiting for
// "Main"; the time is read from the game's own lines as they arrive.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double toMain = 0;       // seconds from launch to "Scene loaded: Main"
    double toPreloader = 0;  // ... to the loading scene
    std::vector<std::pair<std::string, double>> steps;  // chain step, seconds
    bool ok = false;
};

std::string Game() {
    return std::string(TS_BINARY_DIR) + "/twinsight";
}

Run Launch(const std::filesystem::path& root, const std::filesystem::path& script) {
    Run run;
    const std::string command =
        Game() + " --headless --root " + root.string() + " --script " + script.string() + " 2>&1";
    const auto start = Clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[1024];
    while (fgets(buffer, sizeof buffer, pipe)) {
        const std::string line = buffer;
        const double at = std::chrono::duration<double>(Clock::now() - start).count();
        if (line.rfind("Scene loaded: Preloader", 0) == 0 && run.toPreloader == 0)
            run.toPreloader = at;
        if (line.rfind("Scene loaded: Main", 0) == 0 && run.toMain == 0) run.toMain = at;
        if (line.rfind("loading chain:", 0) == 0) {
            std::istringstream words(line.substr(14));
            std::string step, ms, unit;
            while (words >> step >> ms >> unit)
                run.steps.push_back({step, std::atof(ms.c_str()) / 1000.0});
        }
    }
    const int status = pclose(pipe);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.toMain > 0;
    return run;
}

void Print(const char* title, const Run& run) {
    std::printf("%s: %.3f s to the first frame of Main%s\n", title, run.toMain,
                run.ok ? "" : " (the run failed)");
    double chain = 0;
    for (const auto& [step, seconds] : run.steps) chain += seconds;
    auto share = [&](const char* name, double seconds) {
        std::printf("  %-22s %7.1f ms  %5.1f %%\n", name, seconds * 1000.0,
                    run.toMain > 0 ? seconds / run.toMain * 100.0 : 0.0);
    };
    share("launch to Preloader", run.toPreloader);
    for (const auto& [step, seconds] : run.steps) share(step.c_str(), seconds);
    share("final wait and load", run.toMain - run.toPreloader - chain);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 5;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("twinsight-bench-startup-" + std::to_string(getpid()));
    const auto root = dir / "root";
    std::filesystem::create_directories(dir);
    const auto signIn = dir / "sign-in.json";
    const auto toMain = dir / "to-main.json";
    std::ofstream(signIn)
        << R"([{"until": "Preloader"}, {"press": "GuestButton"}, {"until": "Main"}])";
    std::ofstream(toMain) << R"([{"until": "Main"}])";

    // Preparation: sign in once, so the session is kept and the avatars are there.
    if (!Launch(root, signIn).ok) {
        std::fprintf(stderr, "bench_startup: the preparing run did not reach Main\n");
        return 1;
    }
    Print("cold", Launch(root, toMain));
    std::vector<Run> warm;
    for (int i = 1; i < runs; ++i) warm.push_back(Launch(root, toMain));
    Run mean;
    mean.ok = true;
    std::map<std::string, double> sums;
    for (const auto& r : warm) {
        mean.ok = mean.ok && r.ok;
        mean.toMain += r.toMain / warm.size();
        mean.toPreloader += r.toPreloader / warm.size();
        for (const auto& [step, seconds] : r.steps) sums[step] += seconds / warm.size();
    }
    if (!warm.empty())
        for (const auto& [step, seconds] : warm.front().steps)
            mean.steps.push_back({step, sums[step]});
    Print(("warm (mean of " + std::to_string(warm.size()) + ")").c_str(), mean);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
