#pragma once

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Renderer;

namespace twinsight {

class SceneRenderer;

// The game's screen on SDL2: a resizable window with a hardware renderer
// (software when there is none), or — headless — an off-screen surface with
// the software renderer. It feeds window events to the engine (mouse and
// touch to Input, typing to the focused InputField, size changes to Screen,
// whose shape decides the screen type), draws the scene, and saves frames as
// PNG.
class GameWindow {
  public:
    // nullptr (with the reason logged) when SDL cannot give a screen.
    static std::unique_ptr<GameWindow> OpenWindow(const std::string& title, int width, int height);
    static std::unique_ptr<GameWindow> OpenOffscreen(int width, int height);
    ~GameWindow();  // closes the window and its renderer
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Reads pending window events; returns false once the window was closed.
    bool PumpEvents();
    // Draws the scene (and shows it in a window).
    void Render();
    // Saves the next frame Render draws as a PNG, read before it is shown
    // (a window's pixels are undefined once presented). The outcome is
    // reported by LastCaptureOk.
    void CaptureNextFrame(std::string file) { captureFile_ = std::move(file); }
    bool LastCaptureOk() const { return captureOk_; }
    // Saves what was drawn last as a PNG. Returns false with a log line on failure.
    bool SaveScreenshot(const std::string& file);
    bool IsSoftware() const { return software_; }
    bool IsHeadless() const { return surface_ != nullptr; }
    SceneRenderer& Scene() { return *scene_; }

  private:
    GameWindow() = default;
    void SyncSize();

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    bool software_ = false;
    std::string captureFile_;
    bool captureOk_ = false;
    bool ownsVideo_ = false;
};

}  // namespace twinsight
