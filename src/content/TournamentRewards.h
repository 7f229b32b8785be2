#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace twinsight {

// Prizes per finished tournament place, from "tournament/rewards": members
// "place_1" (the first place), "place_2", ... each an object of amounts.
// Kept whole; GetPrize reads one place.
class TournamentRewards {
  public:
    TournamentRewards() = default;
    explicit TournamentRewards(const nlohmann::json& data) : dict(data) {}

    // The four (name, amount) pairs of place `index` (1 = first) in the fixed order
    // coins, frozen, radar, hint (absent amounts 0); an empty list when the
    // place is absent or not an object.
    std::vector<std::pair<std::string, std::int32_t>> GetPrize(int index) const;

    nlohmann::json dict = nlohmann::json::object();
};

}  // namespace twinsight
