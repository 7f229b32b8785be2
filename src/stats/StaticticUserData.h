#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace twinsight {

// The summary of one player kept in the statistics database at
// "users" / uuid, replaced at every write. ToJson writes the members in the
// record's fixed order.
struct StaticticUserData {
    std::string uuid;
    std::int64_t first_login = 0;
    std::string name;
    std::string country;
    std::int64_t last_online = 0;
    std::int32_t fb_conect = 0;
    std::int32_t apple_conect = 0;
    std::string game_version;
    std::string ip;
    std::string device;
    std::int64_t rate_date = 0;
    std::int32_t rate_level = 0;
    std::string os_version = "0.0.0";
    std::string idfa;
    std::int32_t rewardedAds = 0;
    bool ios = false;
    bool android = false;

    nlohmann::ordered_json ToJson() const;
};

}  // namespace twinsight
