#include "profile/DailyEvent.h"

#include "core/Utils.h"

namespace twinsight::USER {

DailyEvent::DailyEvent(const nlohmann::json& data)
    : day(Utils::GetValueInt(data, "day", 0)),
      type(CONFIG::DailyEventsType::none),
      value(Utils::GetValueInt(data, "value", 0)) {
    // Only a text names a kind; a number here is not one of the stored forms.
    if (data.is_object()) {
        auto it = data.find("type");
        if (it != data.end() && it->is_string())
            type = Utils::ParseEnum(it->get<std::string>(), CONFIG::DailyEventsType::none);
    }
}

nlohmann::json DailyEvent::ToJson() const {
    return nlohmann::json{{"day", day}, {"type", Utils::EnumToString(type)}, {"value", value}};
}

}  // namespace twinsight::USER
