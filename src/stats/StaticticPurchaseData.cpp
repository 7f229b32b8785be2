/*
 * Builds the record of one purchase, with key and platform set at construction; StatisticsManager
 * overwrites storeType with the name of the node it stores the record under.
 */
#include "stats/StaticticPurchaseData.h"

#include "core/Utils.h"

namespace twinsight {

StaticticPurchaseData::StaticticPurchaseData()
    : req_id(Utils::RandomString(28)), platform(Utils::GetPlatform()) {}

nlohmann::ordered_json StaticticPurchaseData::ToJson() const {
    nlohmann::ordered_json j;
    j["req_id"] = req_id;
    j["uuid"] = uuid;
    j["date"] = date;
    j["product_id"] = product_id;
    j["spend"] = spend;
    j["currency"] = currency;
    j["storeType"] = storeType;
    j["game"] = game;
    j["platform"] = platform;
    return j;
}

}  // namespace twinsight
