/*
 * Connects ScriptRunner to the engine through hooks that tick the frame loop or render a
 * screenshot; the JSON overload parses its script and then takes the same path.
 */
#include "platform/render/HeadlessScript.h"

#include "platform/engine/FrameLoop.h"
#include "platform/render/GameWindow.h"

namespace twinsight {

bool HeadlessScript::Play(const std::vector<ScriptRunner::Step>& steps, GameWindow& window,
                          std::string& failure, bool realTime) {
    ScriptRunner::Hooks hooks;
    hooks.realTime = realTime;
    hooks.frame = [](double seconds) {
        FrameLoop::Main().Tick(seconds);
        return true;
    };
    // Render carries out the capture requested just before it, so LastCaptureOk is read after it.
    // window is held by reference and must outlive the run.
    hooks.screenshot = [&window](const std::string& file) {
        window.CaptureNextFrame(file);
        window.Render();
        return window.LastCaptureOk();
    };
    return ScriptRunner::Run(steps, hooks, failure);
}

bool HeadlessScript::Play(const nlohmann::json& script, GameWindow& window, std::string& failure,
                          bool realTime) {
    std::vector<ScriptRunner::Step> steps;
    if (!ScriptRunner::Parse(script, steps, failure)) return false;
    return Play(steps, window, failure, realTime);
}

}  // namespace twinsight
