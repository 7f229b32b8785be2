#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace twinsight {

// The island chests the player has earned, by range name ("0-9" for the
// chest of games 0 to 9), each with whether it was collected. Kept in the
// order the entries were loaded or added, which is the order the map pays
// them out in.
class IslandChestPrize {
  public:
    IslandChestPrize() = default;
    // From the stored "island_chest_prize" object: every member whose value
    // reads as a boolean. Anything but an object gives no entries.
    explicit IslandChestPrize(const nlohmann::json& data);

    // The first range name whose chest is not collected yet, or "".
    std::string GetPrizeToCollect() const;
    bool IfExist(const std::string& range) const;
    // Stores the flag for the range, adding the range when it is new.
    void SetIslandChestPrize(const std::string& range, bool value);

    std::vector<std::pair<std::string, bool>> prizes;
};

}  // namespace twinsight
