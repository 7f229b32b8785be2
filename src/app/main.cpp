// Entry point of the game: reads the command line and runs the frame loop.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engine/Dispatcher.h"

int main(int argc, char** argv) {
    bool headless = false;
    long frames = -1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--version") {
            std::printf("twinsight %s\n", TS_VERSION);
            return 0;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            frames = std::strtol(argv[++i], nullptr, 10);
        }
    }
    if (headless) {
        for (long f = 0; frames < 0 || f < frames; ++f) twinsight::Dispatcher::Main().RunPending();
        return 0;
    }
    std::fprintf(stderr, "twinsight: the windowed game is not built yet; use --headless\n");
    return 0;
}
