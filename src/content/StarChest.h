#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace twinsight {

// The star chest of the map, from "starChest": `value` stars fill it, and
// it holds `prize` coins.
class StarChest {
  public:
    StarChest() = default;
    explicit StarChest(const nlohmann::json& data);

    std::int32_t value = 20;
    std::int32_t prize = 70;
};

}  // namespace twinsight
