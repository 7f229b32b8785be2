/*
 * Counts starts, so that SDL_ttf and SDL_image are set up by the first and shut down by the stop
 * that matches it.
 */
#include "platform/render/SdlSystem.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/services/Log.h"

namespace twinsight {

namespace {
int g_started = 0;
}

bool SdlSystem::Start() {
    if (g_started++ > 0) return true;
    if (TTF_Init() != 0) {
        Log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
        return false;
    }
    const int want = IMG_INIT_PNG | IMG_INIT_JPG;
    // A missing picture format is only logged; the start still succeeds.
    if ((IMG_Init(want) & want) != want) Log::Warn(std::string("SDL_image: ") + IMG_GetError());
    return true;
}

void SdlSystem::Stop() {
    if (g_started == 0 || --g_started > 0) return;
    IMG_Quit();
    TTF_Quit();
}

}  // namespace twinsight
