#include "profile/DailyEvent.h"

#include <cmath>

#include "core/Utils.h"

namespace twinsight::USER {

DailyEvent::DailyEvent(const nlohmann::json& data)
    : day(Utils::GetValueInt(data, "day", 0)),
      type(CONFIG::DailyEventsType::none),
      value(Utils::GetValueFloat(data, "value", 0.0f)) {
    // Only a text names a kind; a number here is not one of the stored forms.
    if (data.is_object()) {
        auto it = data.find("type");
        if (it != data.end() && it->is_string())
            type = Utils::ParseEnum(it->get<std::string>(), CONFIG::DailyEventsType::none);
    }
}

nlohmann::json DailyEvent::ToJson() const {
    nlohmann::json stored{{"day", day}, {"type", Utils::EnumToString(type)}, {"value", value}};
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 2.0e9)
        stored["value"] = static_cast<std::int64_t>(value);
    return stored;
}

}  // namespace twinsight::USER
