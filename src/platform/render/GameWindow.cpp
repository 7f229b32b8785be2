/*
 * Ties an SDL renderer, on a window or a memory surface, to the engine's Screen, Input and
 * SceneRenderer. Both open functions build the object piece by piece and return nullptr on a
 * failed step, leaving the destructor to release what exists so far. PumpEvents turns SDL events
 * into queued input in Screen pixels, so it depends on the size last given to Screen. Render then
 * syncs the size again, lays out, draws, takes a requested capture and presents, in that order.
 */
#include "platform/render/GameWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Screen.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SdlSystem.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {
// Pictures are drawn smaller or larger than their files: filter them.
void SmoothScaling() {
    // SDL reads this hint when a texture is created, so both open functions set it before there is
    // a renderer.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
}
}  // namespace

std::unique_ptr<GameWindow> GameWindow::OpenWindow(const std::string& title, int width,
                                                   int height) {
    SmoothScaling();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("No video: ") + SDL_GetError());
        return nullptr;
    }
    SdlSystem::Start();
    // Created right after Start, because the destructor calls Stop. ownsVideo_ is set before the
    // window is tried so that an early return also quits the video subsystem.
    std::unique_ptr<GameWindow> w(new GameWindow());
    w->ownsVideo_ = true;
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        Log::Error(std::string("The window could not open: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 320, 240);
    w->renderer_ =
        SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w->renderer_) {
        Log::Warn(std::string("No hardware renderer (") + SDL_GetError() +
                  "); drawing in software");
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
        w->software_ = true;
    }
    if (!w->renderer_) {
        Log::Error(std::string("No renderer: ") + SDL_GetError());
        return nullptr;
    }
    w->scene_ = std::make_unique<SceneRenderer>(w->renderer_);
    // Under high DPI the output can have more pixels than width and height ask for, so Screen
    // takes the renderer's size.
    w->SyncSize();
    return w;
}

std::unique_ptr<GameWindow> GameWindow::OpenOffscreen(int width, int height) {
    SmoothScaling();
    SdlSystem::Start();
    std::unique_ptr<GameWindow> w(new GameWindow());
    w->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!w->surface_) {
        Log::Error(std::string("No off-screen surface: ") + SDL_GetError());
        return nullptr;
    }
    w->renderer_ = SDL_CreateSoftwareRenderer(w->surface_);
    w->software_ = true;
    if (!w->renderer_) {
        Log::Error(std::string("No software renderer: ") + SDL_GetError());
        return nullptr;
    }
    w->scene_ = std::make_unique<SceneRenderer>(w->renderer_);
    if (w->surface_->format->format == SDL_PIXELFORMAT_ARGB8888)
        w->scene_->SetSoftwareSurface(w->surface_);
    Screen::Main().Resize(width, height);
    return w;
}

GameWindow::~GameWindow() {
    // The scene was built on the renderer, and the renderer draws to the window or surface, so
    // they go in reverse order of creation.
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    SdlSystem::Stop();
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// A failed query or an empty output leaves Screen at its last size, so zero sizes are not passed
// on.
void GameWindow::SyncSize() {
    int w = 0, h = 0;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0)
        Screen::Main().Resize(w, h);
}

bool GameWindow::PumpEvents() {
    if (!window_) return true;
    Input& input = Input::Main();
    // Mouse positions come in window points; the renderer may have more pixels.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    // A window 800 points wide with 1600 pixels gives sx = 2, so a click at x = 100 is queued at
    // 200. The fallback to 1 prevents a division by zero.
    const float sx =
        static_cast<float>(Screen::Main().Width()) / static_cast<float>(ww > 0 ? ww : 1);
    const float sy =
        static_cast<float>(Screen::Main().Height()) / static_cast<float>(wh > 0 ? wh : 1);
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The loop goes on to drain the queue. open is local, so the call that meets
                // SDL_QUIT is the one that returns false.
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SyncSize();
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also makes mouse events out of touches; they are dropped here since the
                // finger cases below queue the same touch.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                input.QueuePixel(0, PointerEvent::Phase::Began, {e.button.x * sx, e.button.y * sy});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK))
                    break;
                input.QueuePixel(0, PointerEvent::Phase::Moved, {e.motion.x * sx, e.motion.y * sy});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                input.QueuePixel(0, PointerEvent::Phase::Ended, {e.button.x * sx, e.button.y * sy});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const auto phase = e.type == SDL_FINGERDOWN ? PointerEvent::Phase::Began
                                   : e.type == SDL_FINGERUP ? PointerEvent::Phase::Ended
                                                            : PointerEvent::Phase::Moved;
                // Finger ids are large numbers; the mouse keeps id 0.
                const int id = 1 + static_cast<int>(e.tfinger.fingerId & 0x3FFFFFFF);
                // Finger positions run from 0 to 1 across the window, so 0.5 on a 1600-pixel width
                // becomes 800. The mask leaves 30 bits, which keeps id positive after adding 1.
                input.QueuePixel(
                    id, phase,
                    {e.tfinger.x * Screen::Main().Width(), e.tfinger.y * Screen::Main().Height()});
                break;
            }
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                // A flipped (natural scrolling) wheel reports the opposite sign, so it is negated
                // to give both settings the same meaning.
                const float steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY
                                                                                : e.wheel.preciseY;
                input.QueueWheel(steps, {x * sx, y * sy});
                break;
            }
            case SDL_TEXTINPUT:
                if (InputField* f = InputField::Focused()) f->Type(e.text.text);
                break;
            case SDL_KEYDOWN:
                // The engine's key names are SDL's ("Escape", "Return", "A").
                if (const char* key = SDL_GetKeyName(e.key.keysym.sym); key && *key)
                    input.QueueKey(key);
                break;
            default:
                break;
        }
    }
    // Keyboard text only while a field wants it.
    if (InputField::Focused() && !SDL_IsTextInputActive()) SDL_StartTextInput();
    if (!InputField::Focused() && SDL_IsTextInputActive()) SDL_StopTextInput();
    return open;
}

void GameWindow::Render() {
    SyncSize();
    FrameLoop::Main().LayoutIfResized();
    scene_->DrawFrame();
    if (!captureFile_.empty()) {
        captureOk_ = SaveScreenshot(captureFile_);
        // Clearing the name makes the request last for one frame, while captureOk_ keeps its
        // result until the next capture.
        captureFile_.clear();
    }
    if (window_) SDL_RenderPresent(renderer_);
}

bool GameWindow::SaveScreenshot(const std::string& file) {
    const int w = Screen::Main().Width(), h = Screen::Main().Height();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) {
        Log::Error(std::string("Screenshot failed: ") + SDL_GetError());
        return false;
    }
    // With a null rectangle SDL reads the full viewport, so shot takes Screen's size, which Render
    // has matched to the output.
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                   shot->pitch) == 0;
    if (ok) ok = IMG_SavePNG(shot, file.c_str()) == 0;
    if (!ok)
        Log::Error("Screenshot could not be saved to " + file + ": " + SDL_GetError());
    else
        Log::Info("Screenshot saved: " + file);
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace twinsight
