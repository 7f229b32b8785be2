// Frame costs of a scene shaped like the play screen at 1334 × 750 in
// software: a full-screen background picture, two 1024 × 768 pictures with
// 40 difference zones, a leaderboard of 5 rounded rows with avatars and 20
// dots each, about 30 texts and a timer that changes every frame, booster
// buttons, a turning sprite, two running tweens and a particle emitter;
// then the same with one popup open over it (its dimmed backdrop and a
// shadowed rounded panel with a gradient title, texts and two buttons).
// Each frame-timing benchmark reports the median frame time (median_ms) and
// the heap allocations per frame once the scene has settled (counted by a
// replaced operator new, support/CountingNew.h); BM_SoundPlays the cost and
// allocations of playing a clip without an audio device.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "platform/engine/AudioBackend.h"
#include "platform/engine/Button.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Gradient.h"
#include "platform/engine/Image.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "platform/render/GameWindow.h"
#include "support/CountingNew.h"

namespace twinsight {
namespace {

std::filesystem::path Art() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "twinsight-bench-art";
        std::filesystem::create_directories(d / "Images");
        auto write = [&d](const char* name, int w, int h, Uint32 rgb) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            for (int y = 0; y < h; ++y) {  // some texture, not a flat colour
                const SDL_Rect line{0, y, w, 1};
                SDL_FillRect(s, &line,
                             SDL_MapRGB(s->format, (rgb >> 16) & 0xFF, (y * 255) / h, rgb & 0xFF));
            }
            IMG_SavePNG(s, (d / "Images" / name).string().c_str());
            SDL_FreeSurface(s);
        };
        write("left.png", 1024, 768, 0x3366CC);
        write("right.png", 1024, 768, 0xCC6633);
        write("avatar.png", 128, 128, 0x88AA44);
        write("background.png", 1334, 750, 0x2255AA);
        // Sound clips: the silent backend only looks them up.
        std::filesystem::create_directories(d / "Sounds");
        for (const char* clip : {"find_dif_sound.wav", "tap_sound.wav", "coins_sound.ogg"})
            std::ofstream(d / "Sounds" / clip) << "RIFF";
        return d;
    }();
    return dir;
}

View* Box(View& parent, const std::string& name, Vec2 size, Vec2 pos) {
    View* v = parent.CreateChild(name);
    v->Rect().SetSize(size);
    v->Rect().localPosition = {pos.x, pos.y, 0};
    return v;
}

void BuildPlayScreen(View& root) {
    View* screen = root.CreateChild("Game");
    screen->Rect().Stretch();
    View* background = screen->CreateChild("Background");
    background->Rect().Stretch();
    background->AddComponent<Image>()->sprite = "Images/background";
    for (int side = 0; side < 2; ++side) {
        View* picture =
            Box(*screen, side ? "Right" : "Left", {512, 384}, {side ? 290.0f : -290.0f, 20});
        picture->AddComponent<Image>()->sprite = side ? "Images/right" : "Images/left";
        for (int z = 0; z < 20; ++z) {
            Image* zone = Box(*picture, "zone" + std::to_string(z), {40, 40},
                              {-200.0f + z * 20, -100.0f + z * 10})
                              ->AddComponent<Image>();
            zone->color = Color{1, 1, 0, 0.0f};  // invisible until found
        }
    }
    View* board = Box(*screen, "Leaderboard", {300, 330}, {-500, -50});
    for (int r = 0; r < 5; ++r) {
        View* row = Box(*board, "row" + std::to_string(r), {300, 60}, {0, 130.0f - r * 65});
        Image* bg = row->AddComponent<Image>();
        bg->color = Color::Rgb(0xFFFFFF, 0.9f);
        bg->cornerRadius = 20;
        Box(*row, "avatar", {50, 50}, {-120, 0})->AddComponent<Image>()->sprite = "Images/avatar";
        for (int d = 0; d < 20; ++d) {
            Image* dot = Box(*row, "dot" + std::to_string(d), {8, 8}, {-80.0f + d * 11, -18})
                             ->AddComponent<Image>();
            dot->color = Color::Rgb(d % 3 ? 0x55A9FF : 0xFFC53D);
            dot->cornerRadius = 4;
        }
    }
    for (int t = 0; t < 30; ++t) {
        Text* text = Box(*screen, "text" + std::to_string(t), {200, 40},
                         {-600.0f + (t % 6) * 240, 330.0f - (t / 6) * 150})
                         ->AddComponent<Text>();
        text->SetText(t % 2 ? "Round 2 / 3" : "<b>1250</b> coins");
        text->fontSize = 26;
    }
    Text* timer = Box(*screen, "Timer", {200, 60}, {0, 300})->AddComponent<Text>();
    timer->fontSize = 44;
    timer->outline = 2;
    for (int b = 0; b < 4; ++b) {
        View* button =
            Box(*screen, "button" + std::to_string(b), {110, 110}, {-150.0f + b * 130, -310});
        Image* face = button->AddComponent<Image>();
        face->color = Color::Rgb(0x37B34A);
        face->cornerRadius = 55;
        button->AddComponent<Button>();
    }
    Box(*screen, "Radar", {90, 90}, {560, -300})->AddComponent<Image>()->sprite = "Images/avatar";
    Tweens::Main()
        .Scale(screen->Find("button0"), {1.1f, 1.1f}, 0.5)
        .SetLoops(-1, Tween::Loop::PingPong);
    Tweens::Main()
        .MoveBy(screen->Find("text0"), {0, 20, 0}, 0.7)
        .SetLoops(-1, Tween::Loop::PingPong);
    ParticleEmitter* fx = Box(*screen, "fx", {10, 10}, {0, 300})->AddComponent<ParticleEmitter>();
    fx->rate = 60;
    fx->maxParticles = 128;
}

// A popup as the game opens them: a dimmed full-screen backdrop and a
// shadowed rounded panel with a gradient title bar, texts and two buttons.
void OpenPopup(View& root) {
    View* popup = root.CreateChild("Popup");
    popup->Rect().Stretch();
    popup->AddComponent<Image>()->color = Color{0, 0, 0, 0.95f};
    View* panel = Box(*popup, "Panel", {640, 440}, {0, 0});
    Image* face = panel->AddComponent<Image>();
    face->cornerRadius = 36;
    face->shadow = 10;
    View* title = Box(*panel, "Title", {640, 110}, {0, 165});
    Gradient* bar = title->AddComponent<Gradient>();
    bar->from = Color::Rgb(0x55A9FF);
    bar->to = Color::Rgb(0xB8FF6E);
    bar->cornerRadius = 36;
    Text* caption = Box(*title, "Caption", {600, 90}, {0, 0})->AddComponent<Text>();
    caption->SetText("Round over");
    caption->font = "Lobster";
    caption->fontSize = 56;
    caption->outline = 3;
    Text* message = Box(*panel, "Message", {560, 120}, {0, 20})->AddComponent<Text>();
    message->SetText("You found <color=#FFC53D>7</color> of 7 differences");
    message->color = Color::Rgb(0x334466);
    for (int b = 0; b < 2; ++b) {
        View* button =
            Box(*panel, b ? "Continue" : "Close", {220, 80}, {b ? 130.0f : -130.0f, -150});
        Image* bg = button->AddComponent<Image>();
        bg->color = Color::Rgb(b ? 0x37B34A : 0xA0AEC8);
        bg->cornerRadius = 26;
        button->AddComponent<Button>();
        Text* label = Box(*button, "Label", {200, 60}, {0, 0})->AddComponent<Text>();
        label->SetText(b ? "Continue" : "Close");
    }
}

struct Scene {
    std::unique_ptr<GameWindow> window;
    Text* timer = nullptr;
    View* radar = nullptr;
    long frame = 0;
    explicit Scene(bool popup) {
        Resources::Main().AddRoot(Art());
        FrameLoop::Main().Reset();
        window = GameWindow::OpenOffscreen(1334, 750);
        Scenes::Main().RegisterBuilder("BenchPlay", [popup](View& root) {
            BuildPlayScreen(root);
            if (popup) OpenPopup(root);
        });
        Scenes::Main().LoadNow("BenchPlay");
        timer = Scenes::Main().Root()->Find("Game/Timer")->GetComponent<Text>();
        radar = Scenes::Main().Root()->Find("Game/Radar");
        // Settle: textures, panels and the timer's digits loaded, the
        // particle pool in use.
        for (int i = 0; i < 240; ++i) Frame(true);
    }
    ~Scene() {
        FrameLoop::Main().Reset();
        Resources::Main().ResetRoots();
    }
    // What the play screen does every frame: count the timer down, turn the
    // radar sweep.
    void Play() {
        ++frame;
        const long left = 90 * 60 - frame % (90 * 60);
        char text[16];
        std::snprintf(text, sizeof text, "%02ld:%02ld.%ld", left / 3600, left / 60 % 60,
                      left % 60 / 6);
        timer->SetText(text);
        radar->Rect().localRotation = static_cast<float>(frame % 360);
    }
    void Frame(bool render) {
        Play();
        FrameLoop::Main().Tick(1.0 / 60.0);
        if (render) window->Render();
    }
};

// Runs `frame` once per iteration on a settled scene and reports the median
// frame time and the heap allocations per frame.
template <class Frame>
void Measure(benchmark::State& state, bool popup, Frame frame) {
    Scene scene(popup);
    std::vector<double> times;
    times.reserve(1 << 16);
    const long before = testing::AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame(scene);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        if (times.size() < times.capacity()) times.push_back(took.count());
        ++frames;
    }
    const long allocations = testing::AllocationCount() - before;
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2];
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

void BM_UpdateFrameHeadless(benchmark::State& state) {
    Measure(state, false, [](Scene& scene) { scene.Frame(false); });
}
BENCHMARK(BM_UpdateFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_SoftwareRenderFrame(benchmark::State& state) {
    Measure(state, false, [](Scene& scene) { scene.window->Render(); });
}
BENCHMARK(BM_SoftwareRenderFrame)->Unit(benchmark::kMillisecond);

// The figures that count: a whole frame of the play screen, with and
// without a popup open.
void BM_PlayScreenFrame(benchmark::State& state) {
    Measure(state, false, [](Scene& scene) { scene.Frame(true); });
}
BENCHMARK(BM_PlayScreenFrame)->Unit(benchmark::kMillisecond);

void BM_PlayScreenFrameWithPopup(benchmark::State& state) {
    Measure(state, true, [](Scene& scene) { scene.Frame(true); });
}
BENCHMARK(BM_PlayScreenFrameWithPopup)->Unit(benchmark::kMillisecond);

// Sounds played on the silent backend (no audio device): each play looks
// its clip up, which must not search the disk or allocate every time.
void BM_SoundPlays(benchmark::State& state) {
    Resources::Main().AddRoot(Art());
    const std::string clips[] = {"Sounds/find_dif_sound", "Sounds/tap_sound", "Sounds/coins_sound"};
    for (const std::string& clip : clips) AudioBackend::Main().PlayOnce(clip, 1.0f);
    const long before = testing::AllocationCount();
    long plays = 0;
    for (auto _ : state) {
        AudioBackend::Main().PlayOnce(clips[plays % 3], 1.0f);
        ++plays;
    }
    state.counters["allocs_per_play"] =
        static_cast<double>(testing::AllocationCount() - before) / static_cast<double>(plays);
    Resources::Main().ResetRoots();
}
BENCHMARK(BM_SoundPlays)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace twinsight

BENCHMARK_MAIN();
