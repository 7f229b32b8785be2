/*
 * Builds the record of one game: the constructor draws the key and reads the platform, the caller
 * fills in the rest, and ToJson turns it into JSON.
 */
#include "stats/StaticticGameData.h"

#include "core/Utils.h"

namespace twinsight {

// Copies share the key drawn here, so a copied record names the same database entry as its source.
StaticticGameData::StaticticGameData()
    : req_id(Utils::RandomString(28)), platform(Utils::GetPlatform()) {}

nlohmann::ordered_json StaticticGameData::ToJson() const {
    nlohmann::ordered_json j;
    j["req_id"] = req_id;
    j["uuid"] = uuid;
    j["game"] = game;
    j["result"] = result;
    j["start_time"] = start_time;
    j["duration"] = duration;
    j["exitStatus"] = exitStatus;
    j["points"] = points;
    j["stars"] = stars;
    j["game_version"] = game_version;
    j["booster_hint"] = booster_hint;
    j["booster_radar"] = booster_radar;
    j["booster_frozen"] = booster_frozen;
    j["booster_hint_init"] = booster_hint_init;
    j["booster_radar_init"] = booster_radar_init;
    j["booster_frozen_init"] = booster_frozen_init;
    j["opp_freeze"] = opp_freeze;
    j["gameType"] = gameType;
    j["platform"] = platform;
    return j;
}

}  // namespace twinsight
