// What the page's own script may ask the running game, for the browser test
// and for measurements by hand in the browser's console:
//   Module.ccall('ts_probe_scene', 'string')      the loaded scene's name
//   Module.ccall('ts_probe_frame_ms', 'number')   a frame's mean cost (ms)
//   Module.ccall('ts_probe_view', 'string', ['string'], [name])
// The latter describes the topmost active view of that name (or path tail,
// as a script's "press" names it): whether a tap would reach it now, its
// rectangle in the canvas's pixels (origin top left), so a test can tap it,
// or a point of a picture, through the browser's own touch events, and the
// picture it shows, if it is an image.
// Answers are JSON text, valid until the next call.
#include <emscripten.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/Image.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/View.h"
#include "platform/web/BrowserMainLoop.h"

namespace {
std::string& Answer() {
    static std::string answer;
    return answer;
}
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* ts_probe_scene() {
    using namespace twinsight;
    Answer() = Scenes::Main().HasPendingLoad() ? "" : Scenes::Main().CurrentName();
    return Answer().c_str();
}

EMSCRIPTEN_KEEPALIVE double ts_probe_frame_ms() {
    return twinsight::BrowserMainLoop::MeanFrameMilliseconds();
}

EMSCRIPTEN_KEEPALIVE const char* ts_probe_view(const char* name) {
    using namespace twinsight;
    nlohmann::json answer = {{"found", false}};
    const std::vector<View*> views = ScriptRunner::FindAll(name);
    const auto active = std::find_if(views.begin(), views.end(),
                                     [](const View* v) { return v->ActiveInHierarchy(); });
    if (active != views.end()) {
        const View& view = **active;
        const Affine toCanvas = view.LocalToCanvas();
        const Vec2 a = Screen::Main().CanvasToPixel(toCanvas.Apply(view.RectMin()));
        const Vec2 b = Screen::Main().CanvasToPixel(toCanvas.Apply(view.RectMax()));
        answer = {{"found", true},
                  {"pressable", ScriptRunner::FindPressable(name) == &view},
                  {"path", view.Path()},
                  {"left", std::min(a.x, b.x)},
                  {"right", std::max(a.x, b.x)},
                  {"top", std::min(a.y, b.y)},
                  {"bottom", std::max(a.y, b.y)}};
        if (const Image* image = view.GetComponent<Image>()) answer["sprite"] = image->sprite;
    }
    Answer() = answer.dump();
    return Answer().c_str();
}

}  // extern "C"
