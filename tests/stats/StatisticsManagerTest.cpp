/*
 * Checks where statistics records are written and what they hold. The fixture registers a
 * recording database before each test, so what StatisticsManager writes lands in `sets` in call
 * order, and the tests compare paths and JSON there. The last test leaves the recorder out: it
 * runs the manager against the cloud fixture and learns of refused writes from the log. The user
 * summary is filled from the user of the shared App instance, so App is reset to keep one test's
 * user out of the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/App.h"
#include "platform/cloud/Database.h"
#include "platform/engine/Dispatcher.h"
#include "platform/services/Log.h"
#include "profile/User.h"
#include "stats/StatisticsManager.h"
#include "support/CloudFixture.h"

using namespace twinsight;
using nlohmann::json;

namespace {

// A statistics database that keeps what it was asked to write (each write
// succeeds at once), so the tests see paths and records.
class RecordingDatabase : public Database {
  public:
    void Get(const std::string&, ValueCompletion done) override {
        done(CloudResult::Ok(), DataSnapshot());
    }
    // Keeps each write instead of the last one per path, so a test can count writes and see their
    // order. The completion runs inside the call, so nothing has to be pumped before checking.
    void Set(const std::string& path, const json& value, Completion done) override {
        sets.emplace_back(path, value);
        if (done) done(CloudResult::Ok());
    }
    // A record sent through Update, Push or Remove leaves no path behind, but makes `others`
    // non-zero.
    void Update(const std::string&, const json&, Completion done) override {
        ++others;
        if (done) done(CloudResult::Ok());
    }
    void Push(const std::string&, const json&, PushCompletion done) override {
        ++others;
        if (done) done(CloudResult::Ok(), "");
    }
    void Remove(const std::string&, Completion done) override {
        ++others;
        if (done) done(CloudResult::Ok());
    }
    ListenerId Listen(const std::string&, ValueCompletion) override { return 1; }
    void StopListening(ListenerId) override {}

    std::vector<std::pair<std::string, json>> sets;
    int others = 0;
};

class StatisticsManagerTest : public ::testing::Test {
  protected:
    // Registers one recorder under both names, so a write is caught whichever of the two the
    // manager looks up.
    void SetUp() override {
        for (const char* url : {"statistics", "/db/statistics"})
            Database::SetInstance(url, database);
    }
    // Registered instances are shared by the whole process and would otherwise outlast the test.
    void TearDown() override {
        for (const char* url : {"statistics", "/db/statistics"})
            Database::SetInstance(url, nullptr);
        App::ResetForTests();
    }
    std::shared_ptr<RecordingDatabase> database = std::make_shared<RecordingDatabase>();
};

}  // namespace

TEST_F(StatisticsManagerTest, EachRecordGoesToItsNodeUnderItsKey) {
    StatisticsManager manager;
    StaticticRoundData round;
    // A gameType set by hand must not reach the database: the round is still expected with
    // gameType "def_levels".
    round.gameType = "tampered";
    manager.SaveRoundStatistics(round);
    StaticticGameData game;
    manager.SaveGameStatistics(game);
    StaticticPurchaseData store, coins;
    manager.SavePurchaseStatistics(store, StatisticsManager::StoreType::store);
    manager.SavePurchaseStatistics(coins, StatisticsManager::StoreType::local);

    ASSERT_EQ(database->sets.size(), 4u);
    EXPECT_EQ(database->others, 0);  // one set-value per record, nothing else
    const std::pair<std::string, std::string> expected[] = {
        {"def_levels/" + round.req_id, "def_levels"},
        {"def_levels_result/" + game.req_id, "def_levels_result"},
        {"store_products/" + store.req_id, "store_products"},
        {"local_products/" + coins.req_id, "local_products"},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(database->sets[i].first, expected[i].first);
        const json& value = database->sets[i].second;
        // Game records name their kind in gameType, purchases in storeType, so indexes 0 and 1
        // read the first member and 2 and 3 the second.
        const std::string kind = i < 2 ? value["gameType"] : value["storeType"];
        EXPECT_EQ(kind, expected[i].second);
    }
    // Two purchases in the same second still land under different keys.
    EXPECT_NE(store.req_id, coins.req_id);
}

// Both updates are plain sets; the second one, on users/player-1, carries the new name together
// with the unchanged members, so nothing has to be merged with the earlier summary.
TEST_F(StatisticsManagerTest, UserSummaryReplacesTheLastOne) {
    App& app = App::Instance();
    ASSERT_TRUE(app.user);
    app.user->uuid = "player-1";
    app.user->name = "Tess";
    app.user->first_login = 1700000000;
    app.user->rewarded_ads = 12;
    app.user->ip = "127.0.0.1";
    StatisticsManager manager;
    manager.UpdateUser();
    app.user->name = "Tessa";
    manager.UpdateUser();
    ASSERT_EQ(database->sets.size(), 2u);
    EXPECT_EQ(database->sets[1].first, "users/player-1");
    const json& summary = database->sets[1].second;
    EXPECT_EQ(summary["name"], "Tessa");
    EXPECT_EQ(summary["first_login"], 1700000000);
    EXPECT_EQ(summary["rewardedAds"], 12);
    EXPECT_EQ(summary["ip"], "127.0.0.1");
    EXPECT_EQ(summary["idfa"], "");
    EXPECT_EQ(summary["game_version"], TS_VERSION);
    // The slack of 5 allows for the clock moving on between the write and this check.
    EXPECT_GE(summary["last_online"].get<std::int64_t>(), app.serverTime() - 5);
    EXPECT_FALSE(summary["country"].get<std::string>().empty());
}

// Against the real cloud: the records are accepted by its rules, while a
// summary for someone else's account is refused (and only logged).
TEST(StatisticsCloudTest, RecordsAreAcceptedAndAForeignSummaryIsRefused) {
    twinsight::testing::CloudFixture::Options options;
    options.installDefaults = true;
    twinsight::testing::CloudFixture cloud(options);
    ASSERT_TRUE(cloud.Ok()) << cloud.Error();
    std::vector<std::string> warnings;
    // Takes only lines that are not Info and begin with the statistics text (rfind from position 0
    // matches a prefix only), so unrelated warnings cannot fail the test.
    const int sink = Log::AddSink([&](Log::Level level, const std::string& line) {
        if (level != Log::Level::Info && line.rfind("statistics: writing", 0) == 0)
            warnings.push_back(line);
    });
    App::ResetForTests();
    App& app = App::Instance();
    // The summary is stored under the uuid, so it must be the signed-in account's id for the write
    // to be accepted.
    app.user->uuid = cloud.UserId();
    StatisticsManager manager;
    manager.UpdateUser();
    manager.SaveRoundStatistics(StaticticRoundData());
    manager.SaveGameStatistics(StaticticGameData());
    manager.SavePurchaseStatistics(StaticticPurchaseData(), StatisticsManager::StoreType::store);
    manager.SavePurchaseStatistics(StaticticPurchaseData(), StatisticsManager::StoreType::local);
    // Refusals arrive after the calls return; without this wait an empty list would prove nothing.
    twinsight::testing::CloudFixture::RunFor(0.5);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();

    app.user->uuid = "someone-else";
    manager.UpdateUser();
    EXPECT_TRUE(twinsight::testing::CloudFixture::RunUntil([&] { return !warnings.empty(); }));
    // The sink refers to the local `warnings`, so it has to go before the test returns.
    Log::RemoveSink(sink);
    App::ResetForTests();
}
