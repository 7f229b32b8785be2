/*
 * Builds the record of one round, with key and platform set at construction and the other members
 * left at their defaults until the caller sets them.
 */
#include "stats/StaticticRoundData.h"

#include "core/Utils.h"

namespace twinsight {

StaticticRoundData::StaticticRoundData()
    : req_id(Utils::RandomString(28)), platform(Utils::GetPlatform()) {}

// ordered_json keeps insertion order, so the sequence of these assignments is the member order in
// the text; plain json would sort by name.
nlohmann::ordered_json StaticticRoundData::ToJson() const {
    nlohmann::ordered_json j;
    j["req_id"] = req_id;
    j["uuid"] = uuid;
    j["game"] = game;
    j["round"] = round;
    j["result"] = result;
    j["game_version"] = game_version;
    j["set"] = set;
    // A level that was not set is written as -1, not left out.
    j["image_1_dif"] = image_1_dif;
    j["image_2_dif"] = image_2_dif;
    j["image_3_dif"] = image_3_dif;
    j["booster_hint"] = booster_hint;
    j["booster_radar"] = booster_radar;
    j["booster_frozen"] = booster_frozen;
    j["booster_hint_init"] = booster_hint_init;
    j["booster_radar_init"] = booster_radar_init;
    j["booster_frozen_init"] = booster_frozen_init;
    j["start_time"] = start_time;
    j["gameType"] = gameType;
    j["duration"] = duration;
    j["exitStatus"] = exitStatus;
    j["points"] = points;
    j["platform"] = platform;
    return j;
}

}  // namespace twinsight
