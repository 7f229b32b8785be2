/*
 * Fills the prize record from JSON, cutting a stored value of 2.9 to 2 where ConfigValue::Int
 * would round to 3.
 */
#include "content/AdvBoosterPrize.h"

#include "content/ConfigValue.h"

namespace twinsight {

AdvBoosterPrize::AdvBoosterPrize(const nlohmann::json& data) {
    name = ConfigValue::Text(data, "name", name);
    if (const auto* v = ConfigValue::Member(data, "value"))
        value = ConfigValue::TruncToInt32(*v).value_or(value);
}

}  // namespace twinsight
