#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace twinsight {

// The island chests of the map, from "islandChest": consecutive ranges of
// game numbers, each paying `prize` coins once its last game is passed.
// `levels` is ordered: the ranges lie end to end from game 0 in this order.
class IslandChest {
  public:
    // 500 ranges "prize_0" ... "prize_499" of 10 games each.
    IslandChest();
    // A "ranges" object resizes the entries it names (keeping their place)
    // and appends names not present yet; sizes that are not numbers, or are
    // negative, are skipped. "prize" sets the coins.
    explicit IslandChest(const nlohmann::json& data);

    // (start, end) of the range holding game `level`, or of the range after
    // it when `level` is its last game; (0, 0) when no range holds `level`
    // or it is the last game of the last range.
    std::pair<std::int32_t, std::int32_t> GetCurrentRange(std::int32_t level) const;

    std::vector<std::pair<std::string, std::int32_t>> levels;
    std::int32_t prize = 20;
};

}  // namespace twinsight
