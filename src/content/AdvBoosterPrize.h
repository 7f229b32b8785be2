#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace twinsight {

// The booster handed out by the rewarded-booster advert, from
// "adv/advBoosterPrize": which booster (`name`) and how many (`value`).
class AdvBoosterPrize {
  public:
    AdvBoosterPrize() = default;
    // "name" as text (whatever is stored), "value" as a number truncated
    // toward zero; absent or unusable members keep the built-in values.
    explicit AdvBoosterPrize(const nlohmann::json& data);

    std::string name;
    std::int32_t value = 1;
};

}  // namespace twinsight
