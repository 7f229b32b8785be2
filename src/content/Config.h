#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/AdvBoosterPrize.h"
#include "content/BoosterPrice.h"
#include "content/ConfigLoader.h"
#include "content/DailyEvents.h"
#include "content/DefaultJson.h"
#include "content/DifDelta.h"
#include "content/DifTime.h"
#include "content/FailWait.h"
#include "content/IslandChest.h"
#include "content/OpponentsJson.h"
#include "content/Promo1.h"
#include "content/Shop.h"
#include "content/StarChest.h"
#include "content/TournamentRewards.h"
#include "content/Version.h"
#include "platform/Lifetime.h"
#include "platform/cloud/DatabaseReference.h"

namespace twinsight {

class Auth;
class DataSnapshot;
class Functions;
class Storage;

// The one holder of the game's tuning values and service endpoints. At
// creation it holds the built-in defaults and the two local rosters (default
// avatars and names, bot opponents); during loading `fech` reads the keys
// of the configuration database's "config" node (Keys()) one after another
// and replaces the defaults with what it finds. Records are replaced whole,
// never edited, so a reader holding an older record keeps consistent values.
//
// Deployment values (database URLs, pages, store ids, advert units) are
// settings; IsDevelopment() switches every one of them to its development
// form.
class Config {
  public:
    using OnComplete = std::function<void(bool status)>;

    // Defaults, plus the rosters "Jsons/default" and "Jsons/opponents".
    Config();
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // Reads the keys in their fixed order, one at a time; onComplete (true)
    // once the last is handled. Calling again reads them all once more.
    void fech(OnComplete onComplete);
    // The keys `fech` reads, in their order ("game/common/difDelta", ...).
    std::vector<std::string> Keys();
    // Starts the first loader not completed, or reports completion.
    void StartFeth(OnComplete onComplete);

    // Replaces the rosters from two JSON files; a file that is missing or
    // not valid JSON leaves that roster empty with a log line.
    void LoadRosters(const std::filesystem::path& defaultFile,
                     const std::filesystem::path& opponentsFile);

    // --- Endpoints and links. The database properties fetch the instance
    // for the URL each time, switch its offline persistence and root
    // keep-synced off, and return the reference (nothing is cached here).
    static bool IsDevelopment();
    static std::shared_ptr<Auth> AUTH();
    static std::shared_ptr<Storage> STORAGE();
    static std::shared_ptr<Functions> FUNCTIONS();
    static DatabaseReference CONFIG_REFERENCE();
    static DatabaseReference USERS_REFERENCE();
    static DatabaseReference CURRENT_LEADERBOARD_REFERENCE();
    static DatabaseReference STATISTICS_REFERENCE();
    static std::string toc();
    static std::string privacy();
    static std::string supportEmail();
    static std::string appId();  // "id" + the iOS store digits

    // --- Class-wide values.
    static constexpr std::int32_t FULL_LIVE_TIME = 1800;
    static inline float main_coins_pannel_position_x = 0;
    static inline float main_coins_pannel_position_y = 0;
    static inline float main_coins_pannel_position_z = 0;
    static inline float main_lives_pannel_position_x = 0;
    static inline float main_lives_pannel_position_y = 0;
    static inline float main_lives_pannel_position_z = 0;
    static std::string TEST_ANDROID_REV();
    static std::string TEST_IOS_REV();
    static std::string TEST_ANDROID_INS();
    static std::string TEST_IOS_INS();
    static std::string IOSappId();
    static std::string ANDROIDappId();

    // --- Values, in the order of the record.
    std::vector<std::shared_ptr<ConfigLoader>> loaders;
    DefaultJson defaultJson;
    OpponentsJson opponentsJson;
    std::int32_t facebook_prize_value = 0;
    std::int32_t advOfferPrize = 0;
    std::int32_t spin_free_rotation = 0;
    DifTime difTime;
    DifDelta difDelta;
    FailWait failWait;
    BoosterPrice boosterPrice;
    std::int64_t adv_video_on_fail = 0;
    AdvBoosterPrize advBoosterPrize;
    TournamentRewards tournament_rewards;
    StarChest starChest;
    IslandChest islandChest;
    Version version;
    Promo1 promo1;
    CONFIG::DailyEvents daily_events;
    Shop shop;

  private:
    // One key of the record and what its value sets.
    struct Record {
        std::string key;
        ConfigLoader::Handler handler;
    };
    // The record's keys in their reading order: the one list of them.
    std::vector<Record> Records();
    void Register(const std::string& key, ConfigLoader::Handler handler);
    // Handler of an object key: `apply` runs with the value when the
    // snapshot holds an object.
    ConfigLoader::Handler ObjectKey(std::function<void(const nlohmann::json&)> apply);
    // Handler of a scalar key: the converted value, or `def` without one.
    template <class T>
    ConfigLoader::Handler ScalarKey(T& field, T def);

    // Dies with the object, so late database answers do not touch it.
    Lifetime lifetime_;
};

}  // namespace twinsight
