#pragma once

#include <string_view>
#include <vector>

namespace twinsight {

class View;

// Tagged views of the loaded scene that are on screen. The play screen
// holds three layouts with the same tags ("left_side", "booster",
// "leaderboard_game_cell", "sides"); only the shown layout's count, so
// lookups skip views that are inactive in the hierarchy.
class ActiveTags {
  public:
    // The first active view with `tag` (scene, then persistent objects).
    static View* Find(std::string_view tag);
    // Every active view with `tag`, in tree order.
    static std::vector<View*> FindAll(std::string_view tag);
};

}  // namespace twinsight
