/*
 * Passes the initial values as fallbacks, so absent keys keep 20 and 70.
 */
#include "content/StarChest.h"

#include "content/ConfigValue.h"

namespace twinsight {

StarChest::StarChest(const nlohmann::json& data) {
    value = ConfigValue::Int(data, "value", value);
    prize = ConfigValue::Int(data, "prize", prize);
}

}  // namespace twinsight
