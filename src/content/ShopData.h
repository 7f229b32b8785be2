#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace twinsight {

// The contents of one shop bundle: coins, boosters and lives.
class ShopData {
  public:
    ShopData() = default;
    ShopData(std::int32_t coins_, std::int32_t hint_, std::int32_t frozen_, std::int32_t radar_,
             std::int32_t live_)
        : coins(coins_), hint(hint_), frozen(frozen_), radar(radar_), live(live_) {}
    // Every member absent from the object is 0.
    explicit ShopData(const nlohmann::json& data);

    std::int32_t coins = 0;
    std::int32_t hint = 0;
    std::int32_t frozen = 0;
    std::int32_t radar = 0;
    std::int32_t live = 0;
};

}  // namespace twinsight
