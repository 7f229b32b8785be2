/*
 * Fills the game's tuning values and hands out its service endpoints. fech turns the list from
 * Records into loaders, and StartFeth runs them one after another: each loader's continuation
 * calls StartFeth again, which picks the first loader not yet completed, until none is left and
 * the caller is told. The handlers write straight into the members of this object. The two rosters
 * come from local files instead, read in the constructor. Endpoints and links are looked up in the
 * settings at each call.
 */
#include "content/Config.h"

#include <fstream>
#include <sstream>

#include "content/ConfigValue.h"
#include "core/App.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/Functions.h"
#include "platform/cloud/Storage.h"
#include "platform/services/Log.h"
#include "platform/services/ResourcePaths.h"
#include "platform/services/Settings.h"

namespace twinsight {

namespace {

// One deployment value of the settings, as text ("" when absent).
std::string SettingText(const std::string& key) {
    return ConfigValue::ToText(Settings::Instance().Get(key));
}

// The production or development form of a database URL setting.
std::string DatabaseUrl(const std::string& instance) {
    // For "users" the key is database_users, or database_users_dev in development. Without such a
    // setting the bare instance name is handed on in place of a URL.
    const std::string key =
        std::string("database_") + instance + (Config::IsDevelopment() ? "_dev" : "");
    std::string url = SettingText(key);
    return url.empty() ? instance : url;
}

DatabaseReference RootOf(const std::string& instance) {
    auto database = Database::GetInstance(DatabaseUrl(instance));
    // Without a database the caller gets a default-constructed reference rather than an exception.
    if (!database) return DatabaseReference();
    database->SetPersistenceEnabled(false);
    DatabaseReference root = database->RootReference();
    root.KeepSynced(false);
    return root;
}

nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& what) {
    std::ifstream in(file);
    if (!in) {
        Log::Warn("config: roster " + what + " not found at " + file.string());
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The false argument switches parse exceptions off: broken text comes back as a discarded
    // value, which the next test turns into null with a log line.
    auto data = nlohmann::json::parse(text.str(), nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        Log::Warn("config: roster " + what + " is not a JSON object: " + file.string());
        return nullptr;
    }
    return data;
}

}  // namespace

Config::Config() {
    LoadRosters(ResourcePaths::Resolve("Jsons/default"), ResourcePaths::Resolve("Jsons/opponents"));
}

Config::~Config() = default;

void Config::LoadRosters(const std::filesystem::path& defaultFile,
                         const std::filesystem::path& opponentsFile) {
    defaultJson = DefaultJson(ReadJsonFile(defaultFile, "Jsons/default"));
    opponentsJson = OpponentsJson(ReadJsonFile(opponentsFile, "Jsons/opponents"));
}

void Config::Register(const std::string& key, ConfigLoader::Handler handler) {
    loaders.push_back(std::make_shared<ConfigLoader>(key, std::move(handler)));
}

// A failed read (null snapshot) or a value of another kind leaves the record as it was, so after a
// second fetch the values of the first one survive.
ConfigLoader::Handler Config::ObjectKey(std::function<void(const nlohmann::json&)> apply) {
    return [apply = std::move(apply)](const DataSnapshot* snapshot) {
        if (snapshot && snapshot->Value().is_object()) apply(snapshot->Value());
    };
}

template <class T>
ConfigLoader::Handler Config::ScalarKey(T& field, T def) {
    // The field is captured by reference and belongs to this object. Unlike an object key, a
    // scalar key falls back to its default after a failed read too, overwriting an earlier value.
    return [&field, def](const DataSnapshot* snapshot) {
        if (!snapshot || !snapshot->Exists()) {
            field = def;
            return;
        }
        std::optional<T> value;
        // The width of T picks the conversion: 8 bytes go through ToInt64, the 32-bit fields
        // through ToInt32, which rejects numbers that do not fit.
        if constexpr (sizeof(T) == 8) {
            value = ConfigValue::ToInt64(snapshot->Value());
        } else {
            value = ConfigValue::ToInt32(snapshot->Value());
        }
        if (!value)
            Log::Warn("config: unusable value " + snapshot->GetRawJsonValue() +
                      ", taking the default");
        field = value.value_or(def);
    };
}

// Builds a fresh list at each call. A new key needs only an entry here, since both fech and Keys
// work from this list.
std::vector<Config::Record> Config::Records() {
    return {
        {"game/common/difDelta",
         ObjectKey([this](const nlohmann::json& v) { difDelta = DifDelta(v); })},
        {"game/common/difTime",
         ObjectKey([this](const nlohmann::json& v) { difTime = DifTime(v); })},
        {"game/default/failWait",
         ObjectKey([this](const nlohmann::json& v) { failWait = FailWait(v); })},
        {"facebookPrizeValue", ScalarKey<std::int32_t>(facebook_prize_value, 300)},
        {"advOfferPrize", ScalarKey<std::int32_t>(advOfferPrize, 1000)},
        {"spinFreeRotation", ScalarKey<std::int32_t>(spin_free_rotation, 43200)},
        {"boosters",
         ObjectKey([this](const nlohmann::json& v) { boosterPrice = BoosterPrice(v); })},
        {"adv/advVideoOnFail", ScalarKey<std::int64_t>(adv_video_on_fail, 21600)},
        {"adv/advBoosterPrize",
         ObjectKey([this](const nlohmann::json& v) { advBoosterPrize = AdvBoosterPrize(v); })},
        {"dailyEvents",
         ObjectKey([this](const nlohmann::json& v) { daily_events = CONFIG::DailyEvents(v); })},
        {"shop", ObjectKey([this](const nlohmann::json& v) { shop = Shop(v); })},
        {"offers/promo1", ObjectKey([this](const nlohmann::json& v) { promo1 = Promo1(v); })},
        {"starChest", ObjectKey([this](const nlohmann::json& v) { starChest = StarChest(v); })},
        {"islandChest",
         ObjectKey([this](const nlohmann::json& v) { islandChest = IslandChest(v); })},
        {"version", ObjectKey([this](const nlohmann::json& v) { version = Version(v); })},
        {"tournament/rewards",
         ObjectKey([this](const nlohmann::json& v) { tournament_rewards = TournamentRewards(v); })},
    };
}

std::vector<std::string> Config::Keys() {
    std::vector<std::string> keys;
    // Only the key texts are taken; the handlers are dropped unused and no loader is registered.
    for (const Record& record : Records()) keys.push_back(record.key);
    return keys;
}

void Config::fech(OnComplete onComplete) {
    // Loaders are appended and never cleared. On a second call the completed ones stay in front
    // and StartFeth skips them, so the new ones run.
    for (Record& record : Records()) Register(record.key, std::move(record.handler));
    StartFeth(std::move(onComplete));
}

void Config::StartFeth(OnComplete onComplete) {
    for (const auto& loader : loaders) {
        if (loader->completed) continue;
        // The continuation also runs after a counted retry. The loader is then still not
        // completed, so the search stops at it again and reads the same key once more before
        // moving on.
        loader->Start([this, alive = lifetime_.Watch(), onComplete] {
            // Must come before any use of this, which may be gone when the answer arrives.
            if (alive.Expired()) return;
            StartFeth(onComplete);
        });
        return;
    }
    // True means that every key was handled, not that every read succeeded; failed reads complete
    // their loaders as well.
    if (onComplete) onComplete(true);
}

bool Config::IsDevelopment() {
    // Looks for ".dev" anywhere in the id. An absent id gives an empty text and therefore counts
    // as production.
    return SettingText("applicationId").find(".dev") != std::string::npos;
}

std::shared_ptr<Auth> Config::AUTH() {
    return Auth::DefaultInstance();
}
std::shared_ptr<Storage> Config::STORAGE() {
    return Storage::DefaultInstance();
}
std::shared_ptr<Functions> Config::FUNCTIONS() {
    return Functions::DefaultInstance();
}

DatabaseReference Config::CONFIG_REFERENCE() {
    return RootOf("config");
}
DatabaseReference Config::USERS_REFERENCE() {
    // Profiles and the current leaderboards live in the same "users" instance, below different
    // children.
    return RootOf("users").Child("users");
}
DatabaseReference Config::CURRENT_LEADERBOARD_REFERENCE() {
    return RootOf("users").Child("current_leaderboards");
}
DatabaseReference Config::STATISTICS_REFERENCE() {
    return RootOf("statistics");
}

std::string Config::toc() {
    return SettingText("toc");
}
std::string Config::privacy() {
    return SettingText("privacy");
}
std::string Config::supportEmail() {
    return SettingText("supportEmail");
}
std::string Config::appId() {
    const std::string id = SettingText("appId");
    // An explicit appId setting wins; the iOS digits are used only when it is empty.
    return id.empty() ? "id" + IOSappId() : id;
}
std::string Config::TEST_ANDROID_REV() {
    return SettingText("TEST_ANDROID_REV");
}
std::string Config::TEST_IOS_REV() {
    return SettingText("TEST_IOS_REV");
}
std::string Config::TEST_ANDROID_INS() {
    return SettingText("TEST_ANDROID_INS");
}
std::string Config::TEST_IOS_INS() {
    return SettingText("TEST_IOS_INS");
}
std::string Config::IOSappId() {
    return SettingText("IOSappId");
}
std::string Config::ANDROIDappId() {
    return SettingText("ANDROIDappId");
}

TS_REGISTER_MANAGER(Config)

}  // namespace twinsight
