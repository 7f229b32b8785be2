/*
 * Serializes a player's summary; unlike the round, game and purchase records it draws no key of
 * its own and is stored under uuid.
 */
#include "stats/StaticticUserData.h"

namespace twinsight {

nlohmann::ordered_json StaticticUserData::ToJson() const {
    nlohmann::ordered_json j;
    j["uuid"] = uuid;
    j["first_login"] = first_login;
    j["name"] = name;
    j["country"] = country;
    j["last_online"] = last_online;
    // Whoever reads the database sees this spelling, so it is part of the record's format.
    j["fb_conect"] = fb_conect;
    j["apple_conect"] = apple_conect;
    j["game_version"] = game_version;
    j["ip"] = ip;
    j["device"] = device;
    j["rate_date"] = rate_date;
    j["rate_level"] = rate_level;
    j["os_version"] = os_version;
    j["idfa"] = idfa;
    j["rewardedAds"] = rewardedAds;
    j["ios"] = ios;
    j["android"] = android;
    return j;
}

}  // namespace twinsight
