// bench_memory [root]: the peak resident memory (VmHWM, as the kernel
// reports it to a waiting parent) of the game playing a match, against an
// SDL floor program, each a process of its own started side by side:
//   floor    SDL with the software renderer at 1334x750, one full-screen
//            texture copied for 60 frames: what any SDL program holds;
//   first    the game's first start on a new device: the guest account is
//            made, the tutorial match starts and is played for 15 s;
//   again    the next start on the same device (the session kept): the
//            player takes the day's bonus, closes an advert, presses
//            Play and plays the next match for 15 s;
//   apart    the first start again on a new device, with the cloud a
//            twinsight-cloud process of its own (`--cloud URL`, as a
//            player's game meets it) instead of the one the game hosts in
//            its own process for offline play; the cloud's peak beside it.
// The game runs headless from build/twinsight with a script; its folders
// go below `root` (default: the system's temp folder), and only the logs
// stay there afterwards.
// Run by hand: SDL_VIDEODRIVER=dummy build/bench/bench_memory
#include <SDL.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// What any SDL program holds: a software renderer and one full-screen
// texture, drawn for a second.
int Floor() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    const int w = 1334, h = 750;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    SDL_Texture* picture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STATIC, w, h)
                                    : nullptr;
    if (!picture) return 1;
    std::vector<Uint32> pixels(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xff000000u | static_cast<Uint32>(i * 2654435761u >> 8);
    SDL_UpdateTexture(picture, nullptr, pixels.data(), w * 4);
    for (int i = 0; i < 60; ++i) {
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    SDL_Quit();
    return 0;
}

// Starts `args` with its output sent to `log`; its process id, or 0.
pid_t Start(std::vector<std::string> args, const fs::path& log) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

// Waits for `pid`; its peak resident memory in kB, or -1 when it failed
// (a process ended by SIGTERM counts as done when `stopped`).
long PeakWhenDone(pid_t pid, bool stopped = false) {
    if (pid <= 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    const bool ok = (WIFEXITED(status) && WEXITSTATUS(status) == 0) ||
                    (stopped && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    return ok ? usage.ru_maxrss : -1;
}

long PeakOf(std::vector<std::string> args, const fs::path& log) {
    return PeakWhenDone(Start(std::move(args), log));
}

// A port free on 127.0.0.1 now.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// Whether something answers on 127.0.0.1:port within ten seconds.
bool Listening(int port) {
    for (int i = 0; i < 200; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool up = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        if (up) return true;
        usleep(50000);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--floor") == 0) return Floor();
    const fs::path base =
        (argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path()) / "twinsight-bench-memory";
    std::error_code ec;
    fs::remove_all(base, ec);
    fs::create_directories(base, ec);
    const std::string game = std::string(TS_BINARY_DIR) + "/twinsight";
    const nlohmann::json first = {
        {{"until", "Preloader"}},  {{"press", "GuestButton"}}, {{"until", "Main"}}, {{"wait", 1}},
        {{"press", "PlayButton"}}, {{"until", "Game"}},        {{"wait", 15}}};
    // The map shows the day's bonus (the first card is taken), the advert
    // that follows it (closed once it may be) and offers a free booster
    // before the match (declined).
    const nlohmann::json again = {{{"until", "Main"}},
                                  {{"wait", 2}},
                                  {{"press", "Card0"}},
                                  {{"wait", 2}},
                                  {{"press", "Collect"}},
                                  {{"wait", 2}},
                                  {{"press", "HouseAdvert/Card/Close"}},
                                  {{"wait", 1}},
                                  {{"press", "PlayButton"}},
                                  {{"wait", 2}},
                                  {{"press", "No"}},
                                  {{"until", "Game"}},
                                  {{"wait", 15}}};
    std::ofstream(base / "first.json") << first.dump();
    std::ofstream(base / "again.json") << again.dump();
    const std::string root = (base / "root").string();
    const long floor =
        PeakOf({fs::canonical("/proc/self/exe").string(), "--floor"}, base / "floor.log");
    const long firstPeak =
        PeakOf({game, "--headless", "--root", root, "--script", (base / "first.json").string()},
               base / "first.log");
    const long againPeak =
        PeakOf({game, "--headless", "--root", root, "--script", (base / "again.json").string()},
               base / "again.log");
    // The cloud apart: seeded from the content, then serving a new device.
    const std::string cloudProgram = std::string(TS_BINARY_DIR) + "/twinsight-cloud";
    const std::string store = (base / "store").string();
    long apartPeak = -1, cloudPeak = -1;
    const int port = FreePort();
    if (PeakOf({cloudProgram, "seed", "--from", TS_CONTENT_DIR, "--store", store},
               base / "seed.log") >= 0) {
        const pid_t cloud = Start({cloudProgram, "serve", "--listen",
                                   "127.0.0.1:" + std::to_string(port), "--store", store},
                                  base / "cloud.log");
        if (cloud > 0 && Listening(port))
            apartPeak = PeakOf({game, "--headless", "--root", (base / "apart").string(), "--cloud",
                                "http://127.0.0.1:" + std::to_string(port), "--script",
                                (base / "first.json").string()},
                               base / "apart.log");
        if (cloud > 0) kill(cloud, SIGTERM);
        cloudPeak = PeakWhenDone(cloud, true);
    }
    // The logs stay; the stores and the devices' folders go.
    for (const char* folder : {"store", "root", "apart"}) fs::remove_all(base / folder, ec);
    std::printf("peak resident memory (VmHWM), kB; logs in %s\n", base.c_str());
    std::printf("%-8s %8ld\n", "floor", floor);
    const auto row = [floor](const char* what, long peak) {
        if (peak < 0)
            std::printf("%-8s   failed (see its log)\n", what);
        else
            std::printf("%-8s %8ld  %.2fx the floor\n", what, peak,
                        floor > 0 ? static_cast<double>(peak) / floor : 0.0);
    };
    row("first", firstPeak);
    row("again", againPeak);
    row("apart", apartPeak);
    row("(cloud)", cloudPeak);
    return floor < 0 || firstPeak < 0 || againPeak < 0 || apartPeak < 0 ? 1 : 0;
}
