#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "content/IslandGradient.h"

namespace twinsight {

// One island of the map: its number, how many consecutive games it holds,
// and its colours. Members missing from the catalogue entry leave 0 or
// empty colours.
class IslandProperty {
  public:
    IslandProperty() = default;
    explicit IslandProperty(const nlohmann::json& data);
    // From the entry's JSON text; none when the text is not a JSON object.
    static std::optional<IslandProperty> FromText(const std::string& text);

    std::int32_t id = 0;
    std::int32_t levels = 0;
    IslandGradient gradient;
};

}  // namespace twinsight
