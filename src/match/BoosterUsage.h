#pragma once

#include <cstdint>

namespace twinsight {

// Counts of the three match boosters: the player's stock at the start of a
// game or round, or how many were used in it (match statistics).
class BoosterUsage {
  public:
    BoosterUsage() = default;
    BoosterUsage(std::int32_t hint_, std::int32_t radar_, std::int32_t frozen_)
        : hint(hint_), radar(radar_), frozen(frozen_) {}

    bool operator==(const BoosterUsage&) const = default;

    std::int32_t hint = 0;
    std::int32_t radar = 0;
    std::int32_t frozen = 0;
};

}  // namespace twinsight
