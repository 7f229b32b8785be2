#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace twinsight {

// The record of one purchase: with real money in the store (at
// "store_products" / req_id) or of a booster with coins (at
// "local_products" / req_id). ToJson writes the members in the record's
// fixed order.
struct StaticticPurchaseData {
    // A fresh 28-character key.
    StaticticPurchaseData();

    std::string req_id;
    std::string uuid;
    std::int64_t date = 0;
    std::string product_id;
    double spend = 0;
    std::string currency;
    std::string storeType;
    std::int32_t game = -1;  // the running match's game, -1 outside a match
    std::string platform;

    nlohmann::ordered_json ToJson() const;
};

}  // namespace twinsight
