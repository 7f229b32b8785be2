#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Zone.h"

namespace twinsight::studio {

// LevelData is the whole data.json of one level: its id and its zones,
// written by the studio and read back (strictly) by the validator.
struct LevelData {
    int id = 0;
    std::vector<Zone> zones;
    std::string theme;  // the picture's theme; empty: not said (a level made by hand)

    std::string ToText() const;
    // Parses a data.json text. Every key the game reads must be present and
    // of the right kind; otherwise returns nullopt with a message naming the
    // first problem (for example "differences[2]: missing key \"size\"").
    static std::optional<LevelData> Parse(const std::string& text, std::string& error);
};

}  // namespace twinsight::studio
