/*
 * Looks a place up on demand in the kept JSON, under a key built from its number.
 */
#include "content/TournamentRewards.h"

#include "content/ConfigValue.h"

namespace twinsight {

std::vector<std::pair<std::string, std::int32_t>> TournamentRewards::GetPrize(int index) const {
    // Index 1 reads "place_1"; 0 reads "place_0", which gives an empty list unless the data has
    // it.
    const std::string key = "place_" + std::to_string(index);
    const auto* place = ConfigValue::Member(dict, key.c_str());
    if (!place || !place->is_object()) return {};
    std::vector<std::pair<std::string, std::int32_t>> prize;
    for (const char* name : {"coins", "frozen", "radar", "hint"}) {
        prize.emplace_back(name, ConfigValue::Int(*place, name, 0));
    }
    return prize;
}

}  // namespace twinsight
