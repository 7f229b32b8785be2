#pragma once

#include <cstdint>

#include "match/BoosterUsage.h"

namespace twinsight {

// The counters of one game or one round of a participant's match copy,
// reported with the round and game statistics records.
class Statistics {
  public:
    // start_time = App serverTime; booster_init = the profile's current stock
    // of hint, radar and frozen (all 0 when there is no profile yet). The
    // freeze and miss counters and booster_usage stay as they are.
    void Resset();

    std::int64_t start_time = 0;             // serverTime at the last reset
    std::int32_t freeze_count = 0;           // times the player was frozen
    std::int32_t miss_difference_count = 0;  // player's misses in the current level
    BoosterUsage booster_init;               // stock at the last reset
    BoosterUsage booster_usage;              // boosters used
};

}  // namespace twinsight
