#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace twinsight {

// The record of one finished or abandoned game, stored once at
// "def_levels_result" / req_id. `result` 1: won; 0: eliminated or left.
// ToJson writes the members in the record's fixed order.
struct StaticticGameData {
    // A fresh 28-character key.
    StaticticGameData();

    std::string req_id;
    std::string uuid;
    std::int32_t game = 0;
    std::int32_t result = 0;
    std::int64_t start_time = 0;
    std::int64_t duration = 0;
    std::int32_t exitStatus = 0;
    std::int32_t points = 0;  // game points x 1000, truncated
    std::int32_t stars = 0;   // game points x 1000 / 300, truncated
    std::string game_version;
    std::int32_t booster_hint = 0;
    std::int32_t booster_radar = 0;
    std::int32_t booster_frozen = 0;
    std::int32_t booster_hint_init = 0;
    std::int32_t booster_radar_init = 0;
    std::int32_t booster_frozen_init = 0;
    std::int32_t opp_freeze = 0;
    std::string gameType = "def_levels_result";
    std::string platform;

    nlohmann::ordered_json ToJson() const;
};

}  // namespace twinsight
