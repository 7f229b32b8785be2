/*
 * Keeps a list of chest ranges with their collected flags, searched from the front, so list order
 * decides which uncollected chest comes first.
 */
#include "profile/IslandChestPrize.h"

#include "core/Utils.h"

namespace twinsight {

IslandChestPrize::IslandChestPrize(const nlohmann::json& data) {
    if (!data.is_object()) return;
    for (const auto& [key, value] : data.items()) {
        // Nested values and null cannot be a flag, so they make no entry; other values are left to
        // the boolean reader.
        if (value.is_object() || value.is_array() || value.is_null()) continue;
        prizes.emplace_back(key, Utils::GetValueBool(data, key, false));
    }
}

std::string IslandChestPrize::GetPrizeToCollect() const {
    for (const auto& [range, collected] : prizes) {
        if (!collected) return range;
    }
    return "";
}

bool IslandChestPrize::IfExist(const std::string& range) const {
    for (const auto& entry : prizes) {
        if (entry.first == range) return true;
    }
    return false;
}

void IslandChestPrize::SetIslandChestPrize(const std::string& range, bool value) {
    // Updating in place keeps the range's position and leaves one entry per name.
    for (auto& entry : prizes) {
        if (entry.first == range) {
            entry.second = value;
            return;
        }
    }
    prizes.emplace_back(range, value);
}

}  // namespace twinsight
