#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Scene.h"

namespace twinsight::studio {

struct BuildOptions {
    std::filesystem::path out;
    uint64_t seed = 1;
    int firstGame = 0, lastGame = -1;  // the games whose archives are painted; -1: to the last
    std::filesystem::path settings;    // where the reserved opponent uuid is read
    int threads = 0;                   // 0: one per core
};

// What the settings file says about the pictures: the themes levels take
// turns in and the kinds no picture shows ("studio": {"themes": [...],
// "withoutKinds": [...]}, both optional; names as ThemeName and KindName
// spell them).
struct PictureSettings {
    std::vector<Theme> themes;
    std::vector<Kind> without;
};

struct BuildStats {
    int games = 0, levels = 0;
    double seconds = 0;
    std::vector<std::pair<std::string, uintmax_t>> archives;  // storage path, bytes
    std::map<std::string, int> changes;                       // differences made, by kind
};

// ContentBuilder writes the whole content folder:
//   db/config.json       the configuration tree ("config", "games_v1", "islands_v2")
//   storage/...          level archives, default avatars archive, avatar images
//   resources/...        Jsons/default.json, Jsons/opponents.json, Images/*.png, Sounds/*.wav
// It builds into a staging folder beside `out` and swaps it in at the end,
// so a failed build leaves the previous content whole. Level archives are
// painted on several threads; the output does not depend on their number.
class ContentBuilder {
  public:
    // The file that marks a folder as studio output (safe to replace).
    static constexpr const char* kMarker = ".twinsight-content";
    static bool Build(const BuildOptions& options, BuildStats& stats, std::string& error);
    // The reserved opponent uuid from a settings file; empty when absent.
    static std::string ReservedUuid(const std::filesystem::path& settings, std::string& error);
    // The picture settings of a settings file; nullopt with `error` naming
    // the theme or kind that does not exist (or what else is wrong).
    static std::optional<PictureSettings> Pictures(const std::filesystem::path& settings,
                                                   std::string& error);
};

}  // namespace twinsight::studio
