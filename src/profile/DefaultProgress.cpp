/*
 * Turns stored game results into a list and derives the next game from the largest id, so ids 0, 1
 * and 4 give 5.
 */
#include "profile/DefaultProgress.h"

#include <algorithm>

namespace twinsight {

DefaultProgress::DefaultProgress(const nlohmann::json& data) {
    if (!data.is_object()) return;
    for (const auto& [key, child] : data.items()) {
        if (child.is_object()) games.emplace_back(child);
    }
}

std::int32_t DefaultProgress::NextGame() const {
    if (games.empty()) return 0;
    std::int32_t best = games.front().id;
    for (const auto& game : games) best = std::max(best, game.id);
    return best + 1;
}

}  // namespace twinsight
