#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Salience.h"

namespace twinsight::studio {

// One difference as the checker measured it on the JPEG pictures.
struct CheckedDifference {
    int game = -1, island = -1;  // -1 when the level's place in the catalogue is not known
    std::string kind;            // from data.json; empty when it does not say
    SalienceMeasure salience;
    int difficulty = 0;  // as data.json gives it
};

// The outcome of a check: one line per problem, each naming the level, and
// every difference's measured salience.
struct CheckReport {
    int levels = 0;
    std::vector<std::string> problems;
    std::vector<CheckedDifference> differences;
    std::set<std::string> themes;  // the themes the levels' data.json name
    bool Ok() const { return problems.empty() && levels > 0; }
};

// LevelValidator checks levels the way a player would meet them: it decodes
// both pictures, finds the regions where they differ (a threshold above
// JPEG noise, then connected regions), and compares them with the zones of
// data.json. It reports a zone with no difference under it, a difference
// outside every zone, zones that overlap each other or leave the picture, a
// difference too small and faint to find (its salience below the floor), a
// large empty area (a cell of the 4 × 4 grid with too few edges), a zone
// count that is not the expected one, a data.json that does not parse or
// lacks a key, pictures of different sizes, and pictures that do not decode
// (a truncated JPEG among them).
class LevelValidator {
  public:
    // One level from its three files. `expected` is the catalogue's number
    // of differences when known.
    // `game` and `island` place the level in the catalogue (-1: unknown).
    static void CheckLevel(const std::string& where, const std::vector<uint8_t>& first,
                           const std::vector<uint8_t>& second, const std::string& data,
                           std::optional<int> expected, CheckReport& report, int game = -1,
                           int island = -1);

    // PATH may be a level folder (1.jpg, 2.jpg, data.json), any folder
    // holding level folders, a level archive (.zip), or a whole content
    // folder made by `build` (its archives are checked against the
    // catalogue's difference counts and the catalogue's levels must all be
    // there).
    static CheckReport CheckPath(const std::filesystem::path& path, std::optional<int> expected);
};

}  // namespace twinsight::studio
