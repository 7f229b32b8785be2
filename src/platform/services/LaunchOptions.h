#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace twinsight {

// The game's command line: `--version`, `--help`, `--headless`, `--frames N`,
// `--screenshot FILE`, `--size WxH`, `--script FILE`, `--simulate N`, `--explore SECONDS`,
// `--policy P`, `--seed S`, `--root DIR`,
// `--settings FILE`, `--cloud URL` (each value also as `--name=value`). Parsing never exits or
// throws: a bad command line leaves a message in `error` for the caller to print with Usage().
struct LaunchOptions {
    bool version = false;
    bool help = false;
    bool headless = false;
    std::optional<int> frames;         // frames to run before exiting
    std::filesystem::path screenshot;  // PNG written after the last frame
    int width = 1334;                  // screen size in pixels (--size)
    int height = 750;
    std::filesystem::path script;             // steps to play headless (ScriptRunner)
    int simulate = 0;                         // matches a simulated player plays (0: none)
    std::string policy = "average";           // the simulated player's pace
    int explore = 0;                          // seconds the explorer plays (0: none)
    std::vector<std::string> exploreWithout;  // the explorer's checks left out (--explore-without)
    std::uint32_t seed = 1;                   // the simulated player's or explorer's random seed
    std::filesystem::path root;               // application root override
    std::filesystem::path settings;           // settings laid over resources/settings.json
    std::string cloud;                        // base URL of a shared cloud
    std::string error;                        // empty when the command line was understood

    bool Ok() const { return error.empty(); }

    static LaunchOptions Parse(int argc, const char* const* argv);
    static LaunchOptions Parse(const std::vector<std::string>& arguments);
    static std::string Usage();

    // Puts the options into force: the root (AppPaths), the settings file
    // (Settings) and the log file under `<root>/logs/debug.log`. Returns false
    // with `error` set when the settings file cannot be used.
    bool Apply();
};

}  // namespace twinsight
