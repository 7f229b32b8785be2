#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace twinsight {

// The record of one played round, stored once at "def_levels" / req_id.
// `result`: 2 the player leads by game points after the round, 0 the player
// is last or left early, 1 otherwise. A level the round does not have counts
// -1 differences. ToJson writes the members in the record's fixed order.
struct StaticticRoundData {
    // A fresh 28-character key.
    StaticticRoundData();

    std::string req_id;
    std::string uuid;
    std::int32_t game = 0;
    std::int32_t round = 0;  // counting from 1
    std::int32_t result = 1;
    std::string game_version = "0.0.0";
    std::int32_t set = 0;
    std::int32_t image_1_dif = -1;
    std::int32_t image_2_dif = -1;
    std::int32_t image_3_dif = -1;
    std::int32_t booster_hint = 0;
    std::int32_t booster_radar = 0;
    std::int32_t booster_frozen = 0;
    std::int32_t booster_hint_init = 0;
    std::int32_t booster_radar_init = 0;
    std::int32_t booster_frozen_init = 0;
    std::int64_t start_time = 0;
    std::string gameType = "def_levels";
    std::int64_t duration = 0;
    std::int32_t exitStatus = 0;
    std::int32_t points = 0;  // the round's points x 1000, rounded up
    std::string platform;

    nlohmann::ordered_json ToJson() const;
};

}  // namespace twinsight
