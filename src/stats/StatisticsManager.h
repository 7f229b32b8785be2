#pragma once

#include <cstdint>

#include "stats/StaticticGameData.h"
#include "stats/StaticticPurchaseData.h"
#include "stats/StaticticRoundData.h"
#include "stats/StaticticUserData.h"

namespace twinsight {

class User;

// Writes the game's own statistics into the statistics database: one
// summary per player, and one record per round, per game and per purchase.
// Each record is written once with a single set-value, fire and forget:
// nothing reads them back, and a failed write is not retried or reported.
class StatisticsManager {
  public:
    enum class StoreType { store = 0, local = 1 };

    // Sets the player's summary at "users" / uuid (replacing the last one).
    void UpdateUser();
    // Stores at "def_levels" / req_id with gameType "def_levels".
    void SaveRoundStatistics(StaticticRoundData data);
    // Stores at "def_levels_result" / req_id with gameType "def_levels_result".
    void SaveGameStatistics(StaticticGameData data);
    // Stores at "store_products" or "local_products" / req_id, with
    // storeType naming that node.
    void SavePurchaseStatistics(StaticticPurchaseData data, StoreType storeType);

    // The summary of `user` as of `serverTime`, with this device's values.
    static StaticticUserData BuildUserData(const User& user, std::int64_t serverTime);
};

}  // namespace twinsight
