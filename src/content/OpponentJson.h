#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace twinsight {

// One entry of the opponent roster: how a bot opponent looks to the player.
class OpponentJson {
  public:
    OpponentJson() = default;
    explicit OpponentJson(const nlohmann::json& data);

    OpponentJson Clone() const { return *this; }

    std::string img;  // image reference of the avatar
    std::string name;
    std::string uuid;
    std::int32_t gender = 0;
};

}  // namespace twinsight
