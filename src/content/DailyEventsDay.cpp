/*
 * Turns one JSON object into a day's task. ConfigValue reads the two numbers with 0 as fallback,
 * while the type text and the prize keys go through ParseName, which searches the EnumNamesOf
 * tables without regard to case.
 */
#include "content/DailyEventsDay.h"

#include "content/ConfigValue.h"
#include "core/Utils.h"

namespace twinsight::CONFIG {

namespace {
// Only a member name counts here; a number standing for a value does not.
template <class E>
E ParseName(const std::string& text, E fallback) {
    const std::string wanted = Utils::ToLower(text);
    // Only the type of fallback matters in this call: it picks the EnumNamesOf overload for the
    // enum being parsed.
    for (const auto& entry : EnumNamesOf(fallback)) {
        if (Utils::ToLower(entry.name) == wanted) return entry.value;
    }
    return fallback;
}
}  // namespace

DailyEventsDay::DailyEventsDay(const nlohmann::json& data) {
    id = ConfigValue::Int(data, "id", 0);
    value = ConfigValue::Int(data, "value", 0);
    if (const auto* t = ConfigValue::Member(data, "type"); t && t->is_string()) {
        type = ParseName(t->get<std::string>(), DailyEventsType::none);
    }
    if (const auto* p = ConfigValue::Member(data, "prizes"); p && p->is_object()) {
        for (auto it = p->begin(); it != p->end(); ++it) {
            const auto prizeType = ParseName(it.key(), DailyEventsPrizeType::none);
            // An unknown key and the key "none" both arrive here as none, so neither becomes a
            // prize.
            if (prizeType == DailyEventsPrizeType::none) continue;
            // A prize whose amount cannot be read stays in the list with amount 0.
            prizes.push_back({prizeType, ConfigValue::ToInt32(it.value()).value_or(0)});
        }
    }
}

}  // namespace twinsight::CONFIG
