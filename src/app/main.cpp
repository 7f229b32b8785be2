// Entry point of the game: reads the command line, opens the screen (a
// window, or off-screen when headless) and runs the frame loop.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/EmbeddedCloud.h"
#include "app/ExploreRun.h"
#include "app/MatchSimulationRun.h"
#include "platform/engine/AudioBackend.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/render/GameWindow.h"
#include "platform/render/HeadlessScript.h"
#include "platform/render/MixerAudio.h"
#include "platform/services/LaunchOptions.h"
#include "play/GameScene.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserMainLoop.h"
#endif

int main(int argc, char** argv) {
    using namespace twinsight;
    LaunchOptions launch = LaunchOptions::Parse(argc, argv);
    if (launch.version) {
        std::printf("%s\n", TS_VERSION);
        return 0;
    }
    if (launch.help) {
        std::printf("%s", LaunchOptions::Usage().c_str());
        return 0;
    }
    if (!launch.Ok() || !launch.Apply()) {
        std::fprintf(stderr, "twinsight: %s\n%s", launch.error.c_str(),
                     LaunchOptions::Usage().c_str());
        return 2;
    }
    // A script is read before anything starts, so a bad one costs nothing.
    std::vector<ScriptRunner::Step> script;
    const bool scripted = !launch.script.empty();
    if (std::string error; scripted && !ScriptRunner::Load(launch.script, script, error)) {
        std::fprintf(stderr, "twinsight: %s\n", error.c_str());
        return 2;
    }
    struct {
        bool headless;
        long frames;
        std::string screenshot;
    } const options{launch.headless, launch.frames ? static_cast<long>(*launch.frames) : -1L,
                    launch.screenshot.string()};

    // The embedded cloud starts here, before the first scene asks for it.
    EmbeddedCloud cloud;
    const EmbeddedCloud::Options cloudOptions = EmbeddedCloud::FromLaunch(launch);
    if (const Status started = cloud.Start(cloudOptions); !started) {
        std::fprintf(stderr, "twinsight: %s\n", started.Message().c_str());
        // A bad --cloud address is a usage error; an embedded cloud that
        // cannot start leaves the game to its no-connection popup.
        if (!cloudOptions.cloudUrl.empty()) return 2;
    }

    std::unique_ptr<GameWindow> window;
    std::shared_ptr<MixerAudio> audio;
    if (options.headless) {
        // Off-screen drawing only when a picture is wanted.
        if (!options.screenshot.empty() || scripted)
            window = GameWindow::OpenOffscreen(launch.width, launch.height);
        if ((!options.screenshot.empty() || scripted) && !window) return 1;
    } else {
        window = GameWindow::OpenWindow("Twinsight", launch.width, launch.height);
        if (!window) {
            std::fprintf(stderr, "twinsight: no window could open; try --headless\n");
            return 1;
        }
        audio = MixerAudio::Open();
        if (audio) AudioBackend::Set(audio);
    }

    FrameLoop& loop = FrameLoop::Main();
    Scenes::Main().LoadNow("Init");
    int status = 0;
    if (launch.explore > 0) {
        status = ExploreRun::Run(
            {static_cast<double>(launch.explore), launch.seed, launch.exploreWithout}, stdout);
    } else if (launch.simulate > 0) {
        status = MatchSimulationRun::Run({launch.simulate, launch.policy, launch.seed}, stdout);
    } else if (scripted) {
        std::string failure;
        if (!HeadlessScript::Play(script, *window, failure)) {
            std::fprintf(stderr, "twinsight: script %s failed at %s\n",
                         launch.script.string().c_str(), failure.c_str());
            status = 1;
        }
        if (!options.screenshot.empty()) {
            window->CaptureNextFrame(options.screenshot);
            window->Render();
            if (!window->LastCaptureOk()) status = 1;
        }
    } else if (options.headless) {
        const double step = 1.0 / 60.0;
        for (long frame = 1; options.frames < 0 || frame <= options.frames; ++frame) {
            loop.Tick(step);
            if (window && frame == options.frames) {
                window->CaptureNextFrame(options.screenshot);
                window->Render();
                if (!window->LastCaptureOk()) status = 1;
            }
        }
    } else {
#ifdef __EMSCRIPTEN__
        // The page runs the frames; this call does not return, so the window
        // and the sound are kept for the page's life.
        static std::unique_ptr<GameWindow> pageWindow = std::move(window);
        static std::shared_ptr<MixerAudio> pageAudio = std::move(audio);
        loop.SetRenderHook([] { pageWindow->Render(); });
        BrowserMainLoop::Run([&loop] {
            pageWindow->PumpEvents();
            loop.RunFrame();
        });
#endif
        loop.SetRenderHook([&window] { window->Render(); });
        for (long frame = 1; window->PumpEvents(); ++frame) {
            const bool last = options.frames > 0 && frame >= options.frames;
            if (last && !options.screenshot.empty()) window->CaptureNextFrame(options.screenshot);
            loop.RunFrame();
            if (last) {
                if (!options.screenshot.empty() && !window->LastCaptureOk()) status = 1;
                break;
            }
        }
        loop.SetRenderHook(nullptr);
    }
    // Leaving mid-match still reports the match (exit status 2).
    if (GameScene* match = GameScene::Current()) match->OnApplicationQuit();
    loop.Reset();
    AudioBackend::Set(nullptr);
    audio.reset();
    window.reset();
    return status;
}
