/*
 * Builds an island record from a catalogue entry. Text goes through FromText, which parses it and
 * hands any object to the same constructor that takes ready JSON.
 */
#include "content/IslandProperty.h"

#include "content/ConfigValue.h"

namespace twinsight {

IslandProperty::IslandProperty(const nlohmann::json& data) {
    id = ConfigValue::Int(data, "id", 0);
    levels = ConfigValue::Int(data, "levels", 0);
    if (const auto* g = ConfigValue::Member(data, "gradient"); g && g->is_object()) {
        gradient.bottom = ConfigValue::Text(*g, "bottom", "");
        gradient.top = ConfigValue::Text(*g, "top", "");
    }
}

std::optional<IslandProperty> IslandProperty::FromText(const std::string& text) {
    // The last argument turns exceptions off, so malformed text gives a discarded value.
    auto data = nlohmann::json::parse(text, nullptr, false);
    if (data.is_discarded() || !data.is_object()) return std::nullopt;
    return IslandProperty(data);
}

}  // namespace twinsight
