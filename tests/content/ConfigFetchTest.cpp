/*
 * Checks how the game's configuration and its game and island catalogues are loaded, mostly
 * against a local cloud seeded from a temporary folder. A test writes the JSON tree, starts the
 * cloud, calls fech and then turns the main frame loop by hand until the callback has run. What
 * cannot be seen in the loaded records, such as retries and the order of keys, is read from
 * captured log lines. Two tests need no cloud: one loads roster files directly, the other checks
 * which database each reference leads to. The frame loop and the settings are shared by the whole
 * process, so tests must put them back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "content/Config.h"
#include "content/IslandManager.h"
#include "match/GameManager.h"
#include "platform/cloud/Database.h"
#include "platform/engine/FrameLoop.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "support/CloudFixture.h"

using namespace twinsight;
using nlohmann::json;

namespace {

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    // The stream creates no folders itself, so without this a file in a new subfolder would
    // silently not be written.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Frames of half a second until `done` (the timed waits between retries
// pass in frame time); the short real pause only lets the local server's
// answer arrive.
bool Pump(const std::function<bool()>& done, double realLimit = 30.0) {
    const auto start = std::chrono::steady_clock::now();
    // Tested before the first frame: a condition that already holds returns true without any frame
    // passing, which the overlapping-fetch test uses to start its second fetch at once.
    while (!done()) {
        // The limit counts real time, not frame time, so long retry waits cost little of it: 100
        // seconds of frame time are 200 turns, with about a millisecond of pause in each.
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
            realLimit)
            return false;
        FrameLoop::Main().Tick(0.5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Captures the debug log lines written while it lives.
struct LogLines {
    LogLines() {
        // The sink keeps a pointer to this object, so the object must stay where it was built
        // until the destructor removes the sink.
        id = Log::AddSink([this](Log::Level, const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() { Log::RemoveSink(id); }
    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        // Searching backwards from position 0 can match only at the start of the line; the
        // comparison then adds 0 or 1.
        for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> lines;
    int id = 0;
};

// Fetches both catalogues; their statuses (false, false also when no answer
// came in time).
std::pair<bool, bool> FetchCatalogues(GameManager& games, IslandManager& islands) {
    // Optional, to tell "no answer yet" from an answer of false.
    std::optional<bool> gamesStatus, islandsStatus;
    games.fech([&](bool s) { gamesStatus = s; });
    islands.fech([&](bool s) { islandsStatus = s; });
    // Tests whether both optionals hold a value, not what the value is, so a failed fetch ends the
    // wait as well as a successful one.
    if (!Pump([&] { return gamesStatus && islandsStatus; })) return {false, false};
    return {*gamesStatus, *islandsStatus};
}

class ConfigFetchTest : public ::testing::Test {
  protected:
    // The loop is one object for the whole process; it is reset before and after each test so that
    // neither starts from the other's state.
    void SetUp() override { FrameLoop::Main().Reset(); }
    void TearDown() override { FrameLoop::Main().Reset(); }

    // A content folder with a partial config and small catalogues.
    static void WriteContent(const std::filesystem::path& dir, const json& config,
                             const json& games, const json& islands) {
        // The games sit one level deeper, under "default", while the islands are direct children
        // of their node.
        json tree = {
            {"config", config}, {"games_v1", {{"default", games}}}, {"islands_v2", islands}};
        WriteFile(dir / "db" / "config.json", tree.dump());
    }
    // A cloud seeded from `content` that game code reaches by default.
    static std::unique_ptr<twinsight::testing::CloudFixture> StartCloud(
        const std::filesystem::path& content) {
        // The server lives as long as the returned fixture, so a test must hold on to it while it
        // fetches. Tests declare their content folder first, which makes it outlive the cloud.
        twinsight::testing::CloudFixture::Options options;
        options.contentDir = content;
        options.installDefaults = true;
        return std::make_unique<twinsight::testing::CloudFixture>(options);
    }
};

}  // namespace

// One fetch over a config that mixes good values, values of the wrong kind, partly filled records
// and absent keys, as each of them must end differently.
TEST_F(ConfigFetchTest, ReadsPresentKeysRetriesAbsentOnesAndKeepsDefaults) {
    twinsight::testing::TempDir content;
    const json config = {
        {"game", {{"common", {{"difTime", {{"easy", 5}, {"medium", 9}, {"hard", 12}}}}}}},
        {"facebookPrizeValue", 450.5},
        {"spinFreeRotation", "soon"},  // wrong kind: the default
        {"boosters", {{"hint", {{"price", 60}}}, {"radar", {{"price", 80}}}}},
        {"starChest", 7},  // not an object: the record stays
        {"islandChest", {{"ranges", {{"prize_0", 5}}}}},
        {"shop", {{"beginner", {{"coins", 500}}}}},
        {"tournament", {{"rewards", {{"place_1", {{"coins", 100}}}}}}},
    };
    WriteContent(content.path(), config, json::object(), json::object());
    auto cloud = StartCloud(content.path());
    ASSERT_TRUE(cloud->Ok()) << cloud->Error();

    LogLines log;
    Config settings;
    bool done = false;
    int calls = 0;
    settings.fech([&](bool status) {
        // Only a true status ends the wait below; a false one would let Pump run into its limit.
        done = status;
        ++calls;
    });
    ASSERT_TRUE(Pump([&] { return done; }));
    EXPECT_EQ(calls, 1);
    const std::vector<std::string> keys = settings.Keys();
    ASSERT_EQ(settings.loaders.size(), keys.size());

    EXPECT_EQ(settings.difTime.easy, 5);
    EXPECT_EQ(settings.difTime.hard, 12);
    EXPECT_EQ(settings.facebook_prize_value, 450);  // halves to even
    // The key is present but holds the text "soon", so the number falls back to its default.
    EXPECT_EQ(settings.spin_free_rotation, 43200);
    EXPECT_EQ(settings.advOfferPrize, 1000);       // absent
    EXPECT_EQ(settings.adv_video_on_fail, 21600);  // absent
    EXPECT_EQ(settings.boosterPrice.GetPrice(Boosters::Type::hint), 60);
    // The boosters record was loaded with prices for hint and radar alone; a booster it does not
    // list costs 0.
    EXPECT_EQ(settings.boosterPrice.GetPrice(Boosters::Type::frozen), 0);
    EXPECT_EQ(settings.starChest.value, 20);
    EXPECT_EQ(settings.islandChest.GetCurrentRange(4),
              (std::pair<std::int32_t, std::int32_t>{5, 14}));
    EXPECT_EQ(settings.shop.beginner.coins, 500);
    // The config gives the shop nothing but beginner.coins. The 20000 is filled in when the record
    // is read: in the next test, where no read succeeds, the same field is 0.
    EXPECT_EQ(settings.shop.super.coins, 20000);
    EXPECT_EQ(settings.tournament_rewards.GetPrize(1).front().second, 100);
    EXPECT_EQ(settings.promo1.duration, 0);  // absent: still the unloaded record
    EXPECT_EQ(settings.difDelta.easy, 1);

    // Each key the config above leaves out is read six times: five retries
    // apiece.
    size_t absent = 0;
    // Keys are paths such as offers/promo1, so a leading slash makes each a JSON pointer, and a
    // key counts as absent when any step of its path is missing. Eight absent keys, for example,
    // would mean 40 retry lines.
    for (const auto& key : keys) absent += !config.contains(json::json_pointer("/" + key));
    EXPECT_EQ(log.Count("RETRY: "), absent * 5u);
    EXPECT_EQ(log.Count("RETRY: offers/promo1"), 5u);
    // A key that is present is not retried, even though its record is incomplete.
    EXPECT_EQ(log.Count("RETRY: boosters"), 0u);
    // Every key is handed over once, in the fixed order.
    std::vector<std::string> completed;
    // The prefix "COMPLETE: " is 10 characters long, so what remains is the key. Comparing whole
    // lists catches a missing key, a repeated one and a wrong order alike.
    for (const auto& l : log.lines)
        if (l.rfind("COMPLETE: ", 0) == 0) completed.push_back(l.substr(10));
    EXPECT_EQ(completed, keys);
}

TEST_F(ConfigFetchTest, AFailedReadIsNotRetriedAndTakesTheDefaults) {
    // A cloud that is gone: every read fails at once.
    twinsight::testing::CloudFixture::Options options;
    options.installDefaults = true;
    auto cloud = std::make_unique<twinsight::testing::CloudFixture>(options);
    ASSERT_TRUE(cloud->Ok()) << cloud->Error();
    // Stopped only after the fixture has come up, so game code still points at its address but
    // finds nobody there.
    cloud->Server().Stop();
    LogLines log;
    Config settings;
    bool done = false;
    settings.fech([&](bool status) { done = status; });
    // The fetch reports true although no key could be read: for the configuration the status says
    // that loading is over, not that values arrived. The catalogues below report false in the same
    // situation.
    ASSERT_TRUE(Pump([&] { return done; }));
    // Retries are for keys that are answered but absent; a read that fails goes straight to the
    // default.
    EXPECT_EQ(log.Count("RETRY: "), 0u);
    EXPECT_EQ(log.Count("COMPLETE: "), settings.Keys().size());
    EXPECT_EQ(settings.facebook_prize_value, 300);
    EXPECT_EQ(settings.spin_free_rotation, 43200);
    EXPECT_EQ(settings.shop.super.coins, 0);

    GameManager games;
    IslandManager islands;
    EXPECT_EQ(FetchCatalogues(games, islands), std::make_pair(false, false));
    // FetchCatalogues also gives false twice on a time-out, so this count shows that both reads
    // really failed. The log covers the whole test, so the configuration's own failed reads add no
    // such line.
    EXPECT_EQ(log.Count("IsFaulted"), 2u);
}

TEST_F(ConfigFetchTest, CataloguesLoadInDatabaseOrderSkippingOddChildren) {
    twinsight::testing::TempDir content;
    auto game = [](int id) {
        return json{{"id", id},
                    {"rounds", {{{"id", 0}, {"levels", {{{"id", 0}, {"dif", 3}}}}}}},
                    {"sets_handicap", {{{"handicap", 1}, {"id", "v1"}}}}};
    };
    // The JSON object sorts its keys as text: 0, 1, 10, 2, x. The numeric order expected below
    // therefore has to come from the database's ordering of children.
    const json games = {
        {"0", game(0)}, {"1", game(1)}, {"10", game(10)}, {"2", game(2)}, {"x", "not a game"}};
    // Island "b" has id 1 and "a" has id 0, so the order by key is also the order by id; "c" is a
    // number, not a record, and is dropped.
    const json islands = {
        {"b", {{"id", 1}, {"levels", 20}}},
        {"a",
         {{"id", 0}, {"levels", 10}, {"gradient", {{"bottom", "#55A9FF"}, {"top", "#C3FF74"}}}}},
        {"c", 5}};
    WriteContent(content.path(), json::object(), games, islands);
    auto cloud = StartCloud(content.path());
    ASSERT_TRUE(cloud->Ok()) << cloud->Error();

    LogLines log;
    GameManager gameManager;
    IslandManager islandManager;
    ASSERT_EQ(FetchCatalogues(gameManager, islandManager), std::make_pair(true, true));
    // Five children less "x", which is text and not a game.
    ASSERT_EQ(gameManager.games.size(), 4u);
    std::vector<int> ids;
    for (const auto& g : gameManager.games) ids.push_back(g.id);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 10}));
    ASSERT_NE(gameManager.GetGame(10), nullptr);
    EXPECT_EQ(gameManager.GetGame(10)->rounds.size(), 1u);
    // Games are found by id and not by position: four are loaded, so position 3 is taken (by game
    // 10), yet no game has the id 3.
    EXPECT_EQ(gameManager.GetGame(3), nullptr);
    ASSERT_EQ(islandManager.islands.size(), 2u);
    EXPECT_EQ(islandManager.islands[0].gradient.top, "#C3FF74");
    // Island 0 has 10 levels, numbered 0 to 9, so island 1 with its 20 levels starts at 10 and
    // ends at 10 + 20 - 1 = 29.
    EXPECT_EQ(islandManager.GetIslandRange(1), (std::pair<std::int32_t, std::int32_t>{10, 29}));
    EXPECT_EQ(log.Count("games loaded: 4"), 1u);
    EXPECT_EQ(log.Count("islands loaded: 2"), 1u);
}

TEST_F(ConfigFetchTest, EmptyCatalogueCompletesWithNoGames) {
    twinsight::testing::TempDir content;
    WriteContent(content.path(), json::object(), json::object(), json::object());
    auto cloud = StartCloud(content.path());
    ASSERT_TRUE(cloud->Ok()) << cloud->Error();
    GameManager gameManager;
    IslandManager islandManager;
    // An empty catalogue is a success with nothing in it, unlike a failed read, which reports
    // false.
    ASSERT_EQ(FetchCatalogues(gameManager, islandManager), std::make_pair(true, true));
    EXPECT_TRUE(gameManager.games.empty());
    EXPECT_TRUE(islandManager.islands.empty());
}

TEST_F(ConfigFetchTest, RostersFromFilesAndBadFiles) {
    twinsight::testing::TempDir dir;
    // The 5 among the avatars is not text; it is left out and the entry beside it is kept.
    WriteFile(dir / "default.json",
              R"({"avatars": ["users_images/default*crocodile.jpg", 5], "names": ["Ann"]})");
    WriteFile(dir / "opponents.json", "{broken");
    Config settings;
    // Reads the files before it returns, so no frames have to be turned. The broken second file
    // leaves its own roster empty and does not disturb the first.
    settings.LoadRosters(dir / "default.json", dir / "opponents.json");
    EXPECT_EQ(settings.defaultJson.avatars,
              (std::vector<std::string>{"users_images/default*crocodile.jpg"}));
    EXPECT_EQ(settings.defaultJson.names, (std::vector<std::string>{"Ann"}));
    EXPECT_TRUE(settings.opponentsJson.opponents.empty());
    // Loading again replaces what was there: a missing file empties the avatars loaded above
    // instead of keeping them.
    settings.LoadRosters(dir / "missing.json", dir / "missing.json");
    EXPECT_TRUE(settings.defaultJson.avatars.empty());
}

TEST(ConfigEndpointsTest, DatabasePropertiesSwitchCachingOffAndFollowTheDevelopmentSwitch) {
    Settings& settings = Settings::Instance();
    // The settings are shared with other tests in the process, so the three values changed here
    // are kept and merged back at the end.
    const json saved = {{"applicationId", settings.Get("applicationId")},
                        {"database_config_dev", settings.Get("database_config_dev")},
                        {"database_users", settings.Get("database_users")}};
    settings.Merge({{"applicationId", "net.twinsight.game"}, {"database_users", "/db/users"}});
    auto users = Database::GetInstance("/db/users");
    // Switched on first, so that finding it off below proves that asking Config for a reference
    // switched it off.
    users->SetPersistenceEnabled(true);
    EXPECT_FALSE(Config::IsDevelopment());
    EXPECT_EQ(Config::USERS_REFERENCE().Path(), "users");
    EXPECT_EQ(Config::CURRENT_LEADERBOARD_REFERENCE().Path(), "current_leaderboards");
    EXPECT_EQ(Config::USERS_REFERENCE().GetDatabase(), users);
    EXPECT_FALSE(users->PersistenceEnabled());
    // An empty path means the reference is the root of its database.
    EXPECT_EQ(Config::STATISTICS_REFERENCE().Path(), "");

    settings.Merge(
        {{"applicationId", "net.twinsight.game.dev"}, {"database_config_dev", "/db/config-dev"}});
    // Nothing but the application id decides this; with the .dev id the configuration comes from
    // the database named by database_config_dev.
    EXPECT_TRUE(Config::IsDevelopment());
    EXPECT_EQ(Config::CONFIG_REFERENCE().GetDatabase(), Database::GetInstance("/db/config-dev"));
    settings.Merge(saved);
    // Takes the development database back out of the shared instances, so it does not linger for
    // later tests.
    Database::SetInstance("/db/config-dev", nullptr);
    EXPECT_FALSE(Config::IsDevelopment());
}

// The configuration the content studio generates loads without falling back
// anywhere: every key is present and of the kind its record expects.
TEST_F(ConfigFetchTest, GeneratedConfigurationLoadsWithoutRetries) {
    const std::filesystem::path generated =
        std::filesystem::path(TS_CONTENT_DIR) / "db" / "config.json";
    // A build without generated content skips the test instead of failing it.
    if (!std::filesystem::exists(generated)) GTEST_SKIP() << "no generated content in this build";
    twinsight::testing::TempDir content;
    std::filesystem::create_directories(content / "db");
    // Copied into a folder of its own, so the cloud is seeded from this one file and from nothing
    // else in the content folder.
    std::filesystem::copy_file(generated, content / "db" / "config.json");
    auto cloud = StartCloud(content.path());
    ASSERT_TRUE(cloud->Ok()) << cloud->Error();

    LogLines log;
    Config settings;
    bool done = false;
    settings.fech([&](bool status) { done = status; });
    ASSERT_TRUE(Pump([&] { return done; }));
    EXPECT_EQ(log.Count("RETRY: "), 0u);
    // A value of the wrong kind falls back to its default without a retry, so the retry count
    // alone would not reveal it.
    EXPECT_EQ(log.Count("config: unusable value"), 0u);
    EXPECT_GT(settings.facebook_prize_value, 0);
    EXPECT_GT(settings.boosterPrice.GetPrice(Boosters::Type::hint), 0);
    EXPECT_FALSE(settings.daily_events.days.empty());
    EXPECT_GT(settings.shop.beginner.coins, 0);

    GameManager games;
    IslandManager islands;
    ASSERT_EQ(FetchCatalogues(games, islands), std::make_pair(true, true));
    ASSERT_FALSE(games.games.empty());
    ASSERT_FALSE(islands.islands.empty());
    // Game numbers run from 0 without gaps, and every one has an island.
    for (size_t i = 0; i < games.games.size(); ++i) {
        ASSERT_NE(games.GetGame(static_cast<std::int32_t>(i)), nullptr) << i;
        EXPECT_NE(islands.GetCurrentIsland(static_cast<std::int32_t>(i)), nullptr) << i;
    }
}

// A reloaded loading scene fetches again while the first fetch still reads:
// both fetches complete, each exactly once, whether the second starts
// before the first read is answered or half-way through, and also while an
// absent key waits for its retry.
TEST_F(ConfigFetchTest, OverlappingFetchesEachCompleteExactlyOnce) {
    twinsight::testing::TempDir content;
    // Just two keys are present, so the fetches meet absent keys and have retries to overlap with.
    const json config = {{"facebookPrizeValue", 450}, {"boosters", {{"hint", {{"price", 60}}}}}};
    WriteContent(content.path(), config, json::object(), json::object());
    auto cloud = StartCloud(content.path());
    ASSERT_TRUE(cloud->Ok()) << cloud->Error();

    // When the second fetch starts: right after the first, after the first
    // three keys, during the retries of the first absent key.
    const std::vector<std::pair<std::string, size_t>> starts = {
        {"COMPLETE: ", 0}, {"COMPLETE: ", 3}, {"RETRY: ", 2}};
    for (const auto& [line, count] : starts) {
        SCOPED_TRACE(line + std::to_string(count));
        // Log and settings are new in each round, so the counts of lines and loaders start from
        // zero.
        LogLines log;
        Config settings;
        int first = 0, second = 0;
        // Success adds 1 and failure 100, so a total of exactly 1 means one successful call; two
        // would give 2, a failed one 100.
        settings.fech([&](bool status) { first += status ? 1 : 100; });
        // With a count of 0 this holds at once; with two retries logged, the first absent key
        // still has three of its five ahead.
        ASSERT_TRUE(Pump([&] { return log.Count(line) >= count; }));
        settings.fech([&](bool status) { second += status ? 1 : 100; });
        ASSERT_TRUE(Pump([&] { return first > 0 && second > 0; }));
        // Nothing arrives twice later on.
        for (int i = 0; i < 20; ++i) FrameLoop::Main().Tick(0.5);
        // The 20 extra frames passed 10 seconds of frame time, room for a stray second callback to
        // raise a total.
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 1);
        // Loaders of both fetches stay in the list, one per key and fetch, and each must have
        // finished.
        EXPECT_EQ(settings.loaders.size(), 2 * settings.Keys().size());
        for (const auto& loader : settings.loaders) EXPECT_TRUE(loader->completed) << loader->key;
        EXPECT_EQ(settings.facebook_prize_value, 450);
        EXPECT_EQ(settings.boosterPrice.GetPrice(Boosters::Type::hint), 60);
    }
}
