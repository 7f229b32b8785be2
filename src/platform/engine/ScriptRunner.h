#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Vector.h"

namespace twinsight {

class View;

// Plays a list of steps against the running game, frame by frame, the way a
// person would: presses and taps go through the same input phase as real
// ones, so a covered or disabled button cannot be pressed. Operators and
// end-to-end tests walk the real screens with it. A script is a JSON list;
// each step is an object with one key:
//   {"press": "Play"}      taps the centre of the topmost visible, enabled
//                          view of that name (or path tail "Panel/Play");
//                          waits up to 10 s for one to appear
//   {"tap": [x, y]}        taps a canvas point (units of the 750-high
//                          canvas, origin in the centre, y up)
//   {"key": "Escape"}      presses a key by name (see Input)
//   {"wait": 1.5}          lets that many seconds pass
//   {"until": "Main"}      waits up to 30 s for that scene to be loaded
//   {"screenshot": "a.png"} draws the frame and saves it as a PNG
// Frames are 1/60 s of game time; with `realTime` they are also paced so
// that they never run ahead of the clock on the wall, which gives cloud
// answers and downloads the time they take in the real game.
class ScriptRunner {
  public:
    struct Step {
        enum class Kind { Press, Tap, Key, Wait, Until, Screenshot };
        Kind kind = Kind::Wait;
        std::string text;  // name, key, scene or file
        Vec2 point{};      // tap, canvas units
        double seconds = 0;
        std::string source;  // the step as written, for messages
    };
    struct Hooks {
        // Runs one frame of `seconds`; false stops the run (a closed window).
        std::function<bool(double seconds)> frame;
        // Draws the frame and saves it; false when no picture was written.
        std::function<bool(const std::string& file)> screenshot;
        bool realTime = true;
    };

    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr double kPressPatience = 10.0;
    static constexpr double kUntilPatience = 30.0;

    // Reads a script. False with `error` naming the first bad step.
    static bool Parse(const nlohmann::json& script, std::vector<Step>& steps, std::string& error);
    static bool Load(const std::filesystem::path& file, std::vector<Step>& steps,
                     std::string& error);

    // Plays every step in order. False at the first step that fails, with
    // `failure` naming it ("step 3 {"press":"Play"}: ...").
    static bool Run(const std::vector<Step>& steps, const Hooks& hooks, std::string& failure);

    // The view a press of `name` would tap now: active, on screen, its
    // button (if any) interactable, and the topmost pointer target at its
    // centre inside it. nullptr with `why` set when there is none.
    static View* FindPressable(const std::string& name, std::string* why = nullptr);
    // Every view of that name (or path tail) in the scene and among the
    // persistent objects, topmost first.
    static std::vector<View*> FindAll(const std::string& name);
    // Every view a press could tap now (as FindPressable decides), topmost
    // first: what a restless player may press next.
    static std::vector<View*> Pressables();
    // The canvas point a press of `view` taps: its rectangle's centre.
    static Vec2 CentreOf(const View& view);
};

}  // namespace twinsight
