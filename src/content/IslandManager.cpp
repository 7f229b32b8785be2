/*
 * Fills the island list from the configuration database and answers range questions by walking it
 * in id order, summing sizes as it goes. No range is stored: each lookup sorts afresh, so it
 * reflects the islands held at that moment.
 */
#include "content/IslandManager.h"

#include <algorithm>

#include "content/CatalogueReader.h"
#include "content/Config.h"
#include "core/App.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/services/Log.h"

namespace twinsight {

void IslandManager::fech(OnComplete onComplete) {
    CatalogueReader::Read(
        Config::CONFIG_REFERENCE().Child("islands_v2"), lifetime_.Watch(),
        [this](const nlohmann::json& value) {
            Load(value);
            return "islands loaded: " + std::to_string(islands.size());
        },
        std::move(onComplete));
}

size_t IslandManager::Load(const nlohmann::json& catalogue) {
    // Each load replaces the list, as the games' does.
    islands.clear();
    // The list is already empty here, so a null or scalar catalogue leaves no islands.
    if (!catalogue.is_object() && !catalogue.is_array()) return 0;
    size_t added = 0;
    for (const auto& child : DataSnapshot("", catalogue).Children()) {
        // Each island goes through its own JSON text, as the record reader
        // expects; a child that is no object yields nothing.
        auto island = IslandProperty::FromText(child.GetRawJsonValue());
        if (!island) {
            Log::Warn("islands: skipped an entry that is not an object");
            continue;
        }
        islands.push_back(*island);
        ++added;
    }
    return added;
}

// The pointers aim into `islands`, so changing that vector invalidates them, and likewise the one
// GetCurrentIsland returns.
std::vector<const IslandProperty*> IslandManager::SortedById() const {
    std::vector<const IslandProperty*> sorted;
    sorted.reserve(islands.size());
    for (const auto& island : islands) sorted.push_back(&island);
    std::stable_sort(
        sorted.begin(), sorted.end(),
        [](const IslandProperty* a, const IslandProperty* b) { return a->id < b->id; });
    return sorted;
}

const IslandProperty* IslandManager::GetCurrentIsland(std::int32_t levelId) const {
    std::int64_t start = 0;
    for (const auto* island : SortedById()) {
        // A negative size in the catalogue holds no games and moves nothing.
        const std::int64_t n = std::max<std::int32_t>(island->levels, 0);
        // With sizes 10 and 5, game 12 misses 0 to 9, then start becomes 10 and 10 to 14 matches.
        // Size 0 puts the end below the start and matches nothing.
        if (start <= levelId && levelId <= start + n - 1) return island;
        start += n;
    }
    return nullptr;
}

std::pair<std::int32_t, std::int32_t> IslandManager::GetIslandRange(std::int32_t id) const {
    std::int64_t start = 0;
    for (const auto* island : SortedById()) {
        const std::int64_t n = std::max<std::int32_t>(island->levels, 0);
        if (island->id == id) {
            // An island without games yields an end one below its start, such as (10, 9).
            return {static_cast<std::int32_t>(start), static_cast<std::int32_t>(start + n - 1)};
        }
        start += n;
    }
    return {0, 0};
}

TS_REGISTER_MANAGER(IslandManager)

}  // namespace twinsight
