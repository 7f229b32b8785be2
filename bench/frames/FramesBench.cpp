// bench_frames [runs] [frames] [WxH [play|map]]: the worst frame cost of the play screen and
// of the map, against an SDL floor, at 1024x768, 1334x750, 1920x1080 and
// 2560x1440 with the software renderer. The floor is what any SDL program
// pays for a frame there: clear, and copy one full-screen texture. Each run
// builds its screen afresh (a new match, a new map) and takes the median of
// its frames; the figure given for a size is the slowest run's median, so a
// run that falls into a slow drawing path shows instead of averaging away.
// A size given measures that size only, and a screen named that screen
// only (for a profile of it; the other shows 0).
// TS_BENCH_SHOTS=folder saves, per size, the screens as the first run
// leaves them: play-WxH.png, frozen-WxH.png (the same match with an
// opponent's frost over the pictures) and map-WxH.png, to compare before
// and after a change to drawing.
// Run by hand: SDL_VIDEODRIVER=dummy build/bench/bench_frames 20
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/map/BenchMapScreen.h"
#include "bench/play/BenchMatch.h"
#include "core/Extensions.h"
#include "ui/PopupsManager.h"

namespace twinsight {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Clear and one full-screen copy on a software renderer of that size.
double FloorFrame(int width, int height, int frames) {
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    SDL_Texture* picture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STATIC, width, height)
                                    : nullptr;
    std::vector<double> times;
    if (picture) {
        std::vector<Uint32> pixels(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xff000000u | static_cast<Uint32>(i * 2654435761u >> 8);
        SDL_UpdateTexture(picture, nullptr, pixels.data(), width * 4);
        for (int i = 0; i < frames; ++i) {
            const auto start = Clock::now();
            SDL_SetRenderDrawColor(renderer, 20, 40, 60, 255);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, picture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
            times.push_back(Milliseconds(start));
        }
    }
    if (picture) SDL_DestroyTexture(picture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
    return Median(times);
}

// The folder screenshots go to, or "" for none.
std::string ShotFolder() {
    const char* folder = std::getenv("TS_BENCH_SHOTS");
    return folder ? folder : "";
}

std::string ShotName(const std::string& screen, int width, int height) {
    return ShotFolder() + "/" + screen + "-" + std::to_string(width) + "x" +
           std::to_string(height) + ".png";
}

double PlayFrame(int width, int height, int frames, bool shoot) {
    // The screenshots' run plays the same match every time.
    if (shoot) Extensions::Seed(2027);
    Match match(width, height);
    match.Play();
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        match.Frame();
        match.window->Render();
        times.push_back(Milliseconds(start));
    }
    if (shoot) {
        match.window->SaveScreenshot(ShotName("play", width, height));
        App& app = App::Instance();
        if (GameOpponent* me = app.FindOpponent(app.user->uuid)) me->frozen = app.serverTime();
        PopupsManager::ShowPopup(PopupsManager::Type::PopupFrozenMe,
                                 {{"owner", "bot-0"}, {"target", app.user->uuid}});
        for (int i = 0; i < 60; ++i) {
            match.Frame();
            match.window->Render();
        }
        match.window->SaveScreenshot(ShotName("frozen", width, height));
    }
    return Median(times);
}

double MapFrame(int width, int height, int frames, bool shoot) {
    if (shoot) Extensions::Seed(2027);
    MapScreen screen(width, height);
    if (!screen.Ready()) return 0.0;
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        screen.ScrollingFrame();
        times.push_back(Milliseconds(start));
    }
    if (shoot) screen.window->SaveScreenshot(ShotName("map", width, height));
    return Median(times);
}

struct Runs {
    std::vector<double> medians;
    double Worst() const {
        return medians.empty() ? 0.0 : *std::max_element(medians.begin(), medians.end());
    }
    double Best() const {
        return medians.empty() ? 0.0 : *std::min_element(medians.begin(), medians.end());
    }
};

// `run` is told whether to save its screenshots (the first run, when asked).
Runs Repeat(int runs, const std::function<double(bool)>& run) {
    Runs out;
    for (int i = 0; i < runs; ++i) out.medians.push_back(run(i == 0 && !ShotFolder().empty()));
    return out;
}

}  // namespace
}  // namespace twinsight

int main(int argc, char** argv) {
    using namespace twinsight;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int frames = argc > 2 ? std::max(10, std::atoi(argv[2])) : 120;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_frames: %s\n", SDL_GetError());
        return 1;
    }
    std::printf(
        "%d runs of %d frames; per size the slowest run's median frame (best run in brackets)\n",
        runs, frames);
    std::printf("%-10s %10s %18s %8s %18s %8s\n", "size", "floor ms", "play ms", "play/fl",
                "map ms", "map/fl");
    std::vector<std::pair<int, int>> sizes = {{1024, 768}, {1334, 750}, {1920, 1080}, {2560, 1440}};
    int onlyW = 0, onlyH = 0;
    if (argc > 3 && std::sscanf(argv[3], "%dx%d", &onlyW, &onlyH) == 2 && onlyW > 0 && onlyH > 0)
        sizes = {{onlyW, onlyH}};
    for (const auto& [w, h] : sizes) {
        const Runs floor = Repeat(runs, [&](bool) { return FloorFrame(w, h, frames); });
        const std::string only = argc > 4 ? argv[4] : "";
        const Runs play = only == "map" ? Runs{} : Repeat(runs, [&](bool shoot) {
            return PlayFrame(w, h, frames, shoot);
        });
        const Runs map = only == "play" ? Runs{} : Repeat(runs, [&](bool shoot) {
            return MapFrame(w, h, frames, shoot);
        });
        const double base = floor.Best();
        char sizeText[32];
        std::snprintf(sizeText, sizeof sizeText, "%dx%d", w, h);
        std::printf("%-10s %10.3f %9.3f (%6.3f) %8.2f %9.3f (%6.3f) %8.2f\n", sizeText, base,
                    play.Worst(), play.Best(), play.Worst() / base, map.Worst(), map.Best(),
                    map.Worst() / base);
        std::fflush(stdout);
    }
    SDL_Quit();
    return 0;
}
