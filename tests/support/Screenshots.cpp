/*
 * Draws the current scene once per listed size through an off-screen window and collects the paths
 * of the captures that succeeded. The main screen's size is noted before the loop and put back
 * after it.
 */
#include "Screenshots.h"

#include <cstdlib>
#include <utility>

#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/render/GameWindow.h"
#include "platform/services/Log.h"

namespace twinsight::testing {

std::filesystem::path Screenshots::Folder() {
    const char* dir = std::getenv("TS_BINARY_DIR");
    return std::filesystem::path(dir ? dir : ".") / "screenshots";
}

std::vector<std::filesystem::path> Screenshots::Take(const std::string& name) {
    // With the name "menu" the first size is written to "menu-1024x768.png".
    static const std::pair<int, int> kSizes[] = {{1024, 768}, {1334, 750}, {1624, 750}};
    std::vector<std::filesystem::path> written;
    std::error_code ec;
    // The error code keeps a failure here from throwing.
    std::filesystem::create_directories(Folder(), ec);
    const int oldWidth = Screen::Main().Width(), oldHeight = Screen::Main().Height();
    for (const auto& [w, h] : kSizes) {
        auto window = GameWindow::OpenOffscreen(w, h);
        if (!window) {
            Log::Warn("screenshots: no off-screen surface for " + name);
            continue;
        }
        // The scene takes the new size; no frame runs, so nothing moves on
        // between the three pictures.
        Scenes::Main().FitToScreen();
        const auto file =
            Folder() / (name + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        // The capture must be requested before Render, because it applies to the next frame drawn.
        window->CaptureNextFrame(file.string());
        window->Render();
        if (window->LastCaptureOk()) written.push_back(file);
    }
    Screen::Main().Resize(oldWidth, oldHeight);
    return written;
}

}  // namespace twinsight::testing
