// Entry point of the game: reads the command line, opens the screen (a
// window, or off-screen when headless) and runs the frame loop.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/DemoScene.h"
#include "app/EmbeddedCloud.h"
#include "platform/engine/AudioBackend.h"
#include "platform/services/Log.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/render/GameWindow.h"
#include "platform/render/MixerAudio.h"
#include "popups/PopupsManager.h"

namespace {

struct Options {
    bool headless = false;
    long frames = -1;
    std::string screenshot;
    bool ok = true;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            o.frames = std::strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || o.frames < 1) {
                std::fprintf(stderr, "twinsight: --frames needs a whole number of at least 1\n");
                o.ok = false;
            }
        } else if (arg == "--screenshot" && i + 1 < argc) {
            o.screenshot = argv[++i];
        } else if ((arg == "--root" || arg == "--settings" || arg == "--cloud") && i + 1 < argc) {
            ++i;  // read by the services that use them
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace twinsight;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--version") {
            std::printf("%s\n", TS_VERSION);
            return 0;
        }
    const Options options = Parse(argc, argv);
    if (!options.ok) return 2;

    PopupsManager::RegisterComponents();
    DemoScene::Register();
    // The embedded cloud starts here, before the first scene asks for it.
    EmbeddedCloud cloud;
    const EmbeddedCloud::Options cloudOptions = EmbeddedCloud::FromArguments(argc, argv);
    std::string cloudError;
    if (!cloud.Start(cloudOptions, &cloudError)) {
        std::fprintf(stderr, "twinsight: %s\n", cloudError.c_str());
        // A bad --cloud address is a usage error; an embedded cloud that
        // cannot start leaves the game to its no-connection popup.
        if (!cloudOptions.cloudUrl.empty()) return 2;
    }

    std::unique_ptr<GameWindow> window;
    std::shared_ptr<MixerAudio> audio;
    if (options.headless) {
        // Off-screen drawing only when a picture is wanted.
        if (!options.screenshot.empty()) window = GameWindow::OpenOffscreen(1334, 750);
        if (!options.screenshot.empty() && !window) return 1;
    } else {
        window = GameWindow::OpenWindow("Twinsight", 1334, 750);
        if (!window) {
            std::fprintf(stderr, "twinsight: no window could open; try --headless\n");
            return 1;
        }
        audio = MixerAudio::Open();
        if (audio) AudioBackend::Set(audio);
    }

    FrameLoop& loop = FrameLoop::Main();
    Scenes::Main().LoadNow("Demo");
    int status = 0;
    if (options.headless) {
        const double step = 1.0 / 60.0;
        for (long frame = 1; options.frames < 0 || frame <= options.frames; ++frame) {
            loop.Tick(step);
            if (window && frame == options.frames) {
                window->Render();
                if (!window->SaveScreenshot(options.screenshot)) status = 1;
            }
        }
    } else {
        loop.SetRenderHook([&window] { window->Render(); });
        for (long frame = 1; window->PumpEvents(); ++frame) {
            loop.RunFrame();
            if (options.frames > 0 && frame >= options.frames) {
                if (!options.screenshot.empty() && !window->SaveScreenshot(options.screenshot)) status = 1;
                break;
            }
        }
        loop.SetRenderHook(nullptr);
    }
    loop.Reset();
    AudioBackend::Set(nullptr);
    audio.reset();
    window.reset();
    return status;
}
