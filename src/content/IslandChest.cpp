/*
 * Keeps an ordered list of range sizes and derives each range's first and last game by adding up
 * the sizes before it. Because no start is stored, resizing one entry shifts all ranges behind it.
 */
#include "content/IslandChest.h"

#include "content/ConfigValue.h"
#include "platform/services/Log.h"

namespace twinsight {

IslandChest::IslandChest() {
    levels.reserve(500);
    for (int i = 0; i < 500; ++i) levels.emplace_back("prize_" + std::to_string(i), 10);
}

// Starts from the full default list, so the JSON only has to name what differs. With "prize_0" set
// to 5, the first range covers games 0 to 4 and the second 5 to 14.
IslandChest::IslandChest(const nlohmann::json& data) : IslandChest() {
    if (const auto* ranges = ConfigValue::Member(data, "ranges"); ranges && ranges->is_object()) {
        for (auto it = ranges->begin(); it != ranges->end(); ++it) {
            auto size = ConfigValue::ToInt32(it.value());
            // A negative size would pull every later range back over earlier
            // games, so that two chests paid for the same games.
            if (!size || *size < 0) {
                Log::Warn("islandChest: range " + it.key() + " has no usable size, kept as it was");
                continue;
            }
            bool found = false;
            for (auto& entry : levels) {
                if (entry.first == it.key()) {
                    entry.second = *size;
                    found = true;
                    break;
                }
            }
            // New names join the end in the JSON object's key order, which compares text, not
            // numbers.
            if (!found) levels.emplace_back(it.key(), *size);
        }
    }
    prize = ConfigValue::Int(data, "prize", prize);
}

std::pair<std::int32_t, std::int32_t> IslandChest::GetCurrentRange(std::int32_t level) const {
    // 64-bit running start: 500 operator-sized ranges cannot overflow it.
    std::int64_t start = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::int64_t end = start + levels[i].second - 1;
        if (start <= level && level <= end) {
            // With the defaults, level 13 gives (10, 19), but level 9 is the last game of 0 to 9
            // and gives the next range, (10, 19), too. Level 4999 ends the last range and gives
            // (0, 0).
            if (level != end)
                return {static_cast<std::int32_t>(start), static_cast<std::int32_t>(end)};
            if (i + 1 == levels.size()) return {0, 0};
            const std::int64_t nextStart = end + 1;
            const std::int64_t nextEnd = nextStart + levels[i + 1].second - 1;
            return {static_cast<std::int32_t>(nextStart), static_cast<std::int32_t>(nextEnd)};
        }
        start = end + 1;
    }
    return {0, 0};
}

}  // namespace twinsight
