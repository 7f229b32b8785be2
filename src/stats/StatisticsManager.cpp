/*
 * Fills and stores the statistics records. UpdateUser gathers the player's summary through
 * BuildUserData; the three Save methods take a filled record, set the type member that matches its
 * target node and pass it on. All four end in Store, which writes at node / key below the
 * statistics reference; a failed write is logged, neither retried here nor returned to the caller.
 */
#include "stats/StatisticsManager.h"

#include <sys/utsname.h>

#include "content/Config.h"
#include "core/App.h"
#include "core/Localization.h"
#include "core/Utils.h"
#include "platform/services/Log.h"
#include "profile/User.h"

namespace twinsight {

namespace {

// Writes one record; the outcome only reaches the debug log.
void Store(const std::string& node, const std::string& key, const nlohmann::ordered_json& record) {
    // Without a key the record would have no place of its own below the node; a user with an empty
    // uuid ends here.
    if (key.empty()) {
        Log::Warn("statistics: record for " + node + " without a key, not stored");
        return;
    }
    // The database keeps members by name; the record's own order matters
    // only in its text form.
    const nlohmann::json value = nlohmann::json::parse(record.dump());
    Config::STATISTICS_REFERENCE().Child(node).Child(key).SetValue(
        value, [node](const CloudResult& result) {
            if (!result.Succeeded())
                Log::Warn("statistics: writing " + node + " " + result.Describe());
        });
}

}  // namespace

StaticticUserData StatisticsManager::BuildUserData(const User& user, std::int64_t serverTime) {
    StaticticUserData data;
    data.uuid = user.uuid;
    data.first_login = user.first_login;
    data.name = user.name;
    data.country = Localization::SystemLanguage();
    data.last_online = serverTime;
    data.fb_conect = Utils::IsLinkedFacebook() ? 1 : 0;
    data.apple_conect = Utils::IsLinkedApple() ? 1 : 0;
    data.game_version = TS_VERSION;
    data.ip = user.ip;
    data.rate_date = user.rate_date;
    data.rate_level = user.rate_level;
    utsname system{};
    // On Linux with an x86_64 processor this gives "desktop x86_64" and "Linux " plus the kernel
    // release. If uname fails, device stays empty and os_version keeps "0.0.0".
    if (uname(&system) == 0) {
        data.device = std::string("desktop ") + system.machine;
        data.os_version = std::string(system.sysname) + " " + system.release;
    }
    data.idfa = "";
    data.rewardedAds = user.rewarded_ads;
    data.ios = Utils::IsIos();
    data.android = Utils::IsAndroid();
    return data;
}

// The profile has to be loaded first, since app.user is dereferenced here.
void StatisticsManager::UpdateUser() {
    App& app = App::Instance();
    const StaticticUserData data = BuildUserData(*app.user, app.serverTime());
    Store("users", data.uuid, data.ToJson());
}

// The record is taken by value, so setting gameType leaves the caller's copy as it was.
void StatisticsManager::SaveRoundStatistics(StaticticRoundData data) {
    data.gameType = "def_levels";
    Store("def_levels", data.req_id, data.ToJson());
}

void StatisticsManager::SaveGameStatistics(StaticticGameData data) {
    data.gameType = "def_levels_result";
    Store("def_levels_result", data.req_id, data.ToJson());
}

// The same text serves as member and as node name, so the two cannot differ.
void StatisticsManager::SavePurchaseStatistics(StaticticPurchaseData data, StoreType storeType) {
    data.storeType = storeType == StoreType::local ? "local_products" : "store_products";
    Store(data.storeType, data.req_id, data.ToJson());
}

TS_REGISTER_MANAGER(StatisticsManager)

}  // namespace twinsight
