/*
 * Builds the roster in list order; a missing or non-array "opponents" member leaves it empty.
 */
#include "content/OpponentsJson.h"

#include "content/ConfigValue.h"

namespace twinsight {

OpponentsJson::OpponentsJson(const nlohmann::json& data) {
    const auto* list = ConfigValue::Member(data, "opponents");
    if (!list || !list->is_array()) return;
    for (const auto& entry : *list) {
        if (entry.is_object()) opponents.emplace_back(entry);
    }
}

}  // namespace twinsight
