/*
 * Pins down the JSON form of the four statistics records: the member names, their order and the
 * values a fresh record starts with. Each record is built with its default constructor and turned
 * into JSON by ToJson, with no manager or database involved. A change to a record's members
 * therefore has to be made here as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stats/StaticticGameData.h"
#include "stats/StaticticPurchaseData.h"
#include "stats/StaticticRoundData.h"
#include "stats/StaticticUserData.h"

using namespace twinsight;

namespace {
// Collects the member names in iteration order. A template, because plain nlohmann::json iterates
// sorted by name while the ordered variant keeps insertion order, and the two are different types.
template <class J>
std::vector<std::string> Keys(const J& json) {
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    return keys;
}
}  // namespace

// Whole lists are compared, so a renamed, added, missing or moved member fails. The order is not
// alphabetical ("uuid" comes before "first_login"), so a ToJson that returned the sorting JSON
// type would fail too.
TEST(StatisticsRecordsTest, MembersAreWrittenInTheRecordOrder) {
    using Keys_ = std::vector<std::string>;
    EXPECT_EQ(Keys(StaticticUserData().ToJson()),
              (Keys_{"uuid", "first_login", "name", "country", "last_online", "fb_conect",
                     "apple_conect", "game_version", "ip", "device", "rate_date", "rate_level",
                     "os_version", "idfa", "rewardedAds", "ios", "android"}));
    EXPECT_EQ(Keys(StaticticRoundData().ToJson()), (Keys_{"req_id",
                                                          "uuid",
                                                          "game",
                                                          "round",
                                                          "result",
                                                          "game_version",
                                                          "set",
                                                          "image_1_dif",
                                                          "image_2_dif",
                                                          "image_3_dif",
                                                          "booster_hint",
                                                          "booster_radar",
                                                          "booster_frozen",
                                                          "booster_hint_init",
                                                          "booster_radar_init",
                                                          "booster_frozen_init",
                                                          "start_time",
                                                          "gameType",
                                                          "duration",
                                                          "exitStatus",
                                                          "points",
                                                          "platform"}));
    EXPECT_EQ(Keys(StaticticGameData().ToJson()),
              (Keys_{"req_id", "uuid", "game", "result", "start_time", "duration", "exitStatus",
                     "points", "stars", "game_version", "booster_hint", "booster_radar",
                     "booster_frozen", "booster_hint_init", "booster_radar_init",
                     "booster_frozen_init", "opp_freeze", "gameType", "platform"}));
    EXPECT_EQ(Keys(StaticticPurchaseData().ToJson()),
              (Keys_{"req_id", "uuid", "date", "product_id", "spend", "currency", "storeType",
                     "game", "platform"}));
}

TEST(StatisticsRecordsTest, FreshRecordsHaveTheirOwnKeysAndDefaults) {
    const StaticticPurchaseData a, b;
    // The key is made when the record is constructed, so two records built one after the other
    // already differ.
    EXPECT_EQ(a.req_id.size(), 28u);
    EXPECT_NE(a.req_id, b.req_id);
    // npos means that no character falls outside letters and digits. The key becomes a node name
    // in a database path, where a slash would start another level.
    EXPECT_EQ(a.req_id.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              std::string::npos);
    // A purchase not tied to a game carries -1, as 0 could be taken for a real game id.
    EXPECT_EQ(a.game, -1);
    const StaticticRoundData round;
    EXPECT_EQ(round.game_version, "0.0.0");
    EXPECT_EQ(round.image_3_dif, -1);
    // The two kinds differ by their defaults alone: nothing was assigned before ToJson.
    EXPECT_EQ(round.ToJson()["gameType"], "def_levels");
    EXPECT_EQ(StaticticGameData().ToJson()["gameType"], "def_levels_result");
    EXPECT_EQ(StaticticUserData().ToJson()["os_version"], "0.0.0");
    // Spend is a number with its fraction.
    StaticticPurchaseData spent;
    // Exact comparison works because the double is stored in the JSON value as it is, without a
    // detour through text.
    spent.spend = 4.99;
    EXPECT_EQ(spent.ToJson()["spend"].get<double>(), 4.99);
}
