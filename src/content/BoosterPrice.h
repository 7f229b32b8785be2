#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "content/Boosters.h"

namespace twinsight {

// Coin prices of the boosters and helpers sold inside the game, from the
// configuration key "boosters": each member ("frozen", "radar", ...) is an
// object whose "price" gives the price.
class BoosterPrice {
  public:
    BoosterPrice() = default;
    // A member that is absent or not an object, or has no usable "price",
    // leaves that price at 0.
    explicit BoosterPrice(const nlohmann::json& data);

    // The price of hint, radar, frozen, penalty or replay; 0 for live and none.
    std::int32_t GetPrice(Boosters::Type type) const;

    std::int32_t frozen = 0;
    std::int32_t radar = 0;
    std::int32_t hint = 0;
    std::int32_t penalty = 0;
    std::int32_t replay = 0;
};

}  // namespace twinsight
