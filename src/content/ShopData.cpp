/*
 * Reads a bundle's amounts from JSON with 0 as the fallback; the key for lives is "live" here.
 */
#include "content/ShopData.h"

#include "content/ConfigValue.h"

namespace twinsight {

ShopData::ShopData(const nlohmann::json& data) {
    coins = ConfigValue::Int(data, "coins", 0);
    hint = ConfigValue::Int(data, "hint", 0);
    frozen = ConfigValue::Int(data, "frozen", 0);
    radar = ConfigValue::Int(data, "radar", 0);
    live = ConfigValue::Int(data, "live", 0);
}

}  // namespace twinsight
