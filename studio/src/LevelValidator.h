#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace twinsight::studio {

// The outcome of a check: one line per problem, each naming the level.
struct CheckReport {
    int levels = 0;
    std::vector<std::string> problems;
    bool Ok() const { return problems.empty() && levels > 0; }
};

// LevelValidator checks levels the way a player would meet them: it decodes
// both pictures, finds the regions where they differ (a threshold above
// JPEG noise, then connected regions), and compares them with the zones of
// data.json. It reports a zone with no difference under it, a difference
// outside every zone, a zone count that is not the expected one, a
// data.json that does not parse or lacks a key, pictures of different
// sizes, and pictures that do not decode (a truncated JPEG among them).
class LevelValidator {
  public:
    // One level from its three files. `expected` is the catalogue's number
    // of differences when known.
    static void CheckLevel(const std::string& where, const std::vector<uint8_t>& first,
                           const std::vector<uint8_t>& second, const std::string& data,
                           std::optional<int> expected, CheckReport& report);

    // PATH may be a level folder (1.jpg, 2.jpg, data.json), any folder
    // holding level folders, a level archive (.zip), or a whole content
    // folder made by `build` (its archives are checked against the
    // catalogue's difference counts and the catalogue's levels must all be
    // there).
    static CheckReport CheckPath(const std::filesystem::path& path, std::optional<int> expected);
};

}  // namespace twinsight::studio
