/*
 * Fills one roster entry from its JSON object, passing empty text or 0 as the fallbacks.
 */
#include "content/OpponentJson.h"

#include "content/ConfigValue.h"

namespace twinsight {

OpponentJson::OpponentJson(const nlohmann::json& data) {
    img = ConfigValue::Text(data, "img", "");
    name = ConfigValue::Text(data, "name", "");
    uuid = ConfigValue::Text(data, "uuid", "");
    gender = ConfigValue::Int(data, "gender", 0);
}

}  // namespace twinsight
