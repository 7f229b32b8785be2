#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DifferenceMaker.h"
#include "Scene.h"

namespace twinsight::studio {

// What one level of a game's content version should be.
struct LevelSpec {
    uint64_t seed = 1;
    int game = 0, set = 0, round = 0, level = 0;
    int differences = 3;
    double ease = 0.5;  // 1 for the tutorial's bold changes, towards 0 later
    bool dusk = false;
    int width = 1024, height = 768;
    int quality = 68;
    std::vector<Theme> themes;  // the themes levels take turns in; empty: every theme
    std::vector<Kind> without;  // kinds no picture shows
};

// The finished files of one level folder.
struct LevelFiles {
    std::vector<uint8_t> first, second;  // 1.jpg and 2.jpg
    std::string data;                    // data.json
    Theme theme = Theme::Meadow;
    std::vector<ChangeKind> changes;
};

// LevelMaker makes one level from its LevelSpec: picks the theme, composes the
// scene, makes the differences (composing again if a scene cannot carry
// them or leaves a cell of the picture bare), and encodes the pictures and
// data.json. The result depends only
// on that LevelSpec, so levels can be made on any thread in any order.
class LevelMaker {
  public:
    // Nullopt only when no scene could carry the differences after many
    // tries (a spec asking for far too many).
    static std::optional<LevelFiles> Make(const LevelSpec& spec);
    static Theme ThemeFor(const LevelSpec& spec);
};

}  // namespace twinsight::studio
