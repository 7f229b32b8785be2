// The tree stores on their own: requests committed together stay atomic one
// by one, conditions guard them (also between processes sharing a PostgreSQL
// store), the change feed reports every process's commits in order, and a
// damaged SQLite file is refused.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "CloudTestSupport.h"
#include "PostgresTreeStore.h"
#include "SqliteTreeStore.h"
#include "support/TempDir.h"

namespace twinsight::cloud {
namespace {

TreeWrite Set(const std::string& path, nlohmann::json value) {
    return {TreeWrite::Kind::Set, "users", *TreePath::Parse(path, nullptr), std::move(value)};
}

using testing::StoreKind;

class TreeStoreTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override {
        if (GetParam() == StoreKind::Postgres) {
            TS_REQUIRE_POSTGRES();
            url_ = twinsight::testing::PostgresServer::Shared().NewDatabase();
            ASSERT_FALSE(url_.empty());
        }
    }
    // A store over the test's database (one more "process" on each call for PostgreSQL).
    std::unique_ptr<TreeStore> OpenStore() {
        std::string error;
        if (GetParam() == StoreKind::Postgres) {
            auto store = std::make_unique<PostgresTreeStore>();
            PostgresStoreOptions options;
            options.url = url_;
            EXPECT_TRUE(store->Open(options, &error)) << error;
            return store;
        }
        auto store = std::make_unique<SqliteTreeStore>();
        EXPECT_TRUE(store->Open(dir_ / "t.db", true, &error)) << error;
        return store;
    }
    twinsight::testing::TempDir dir_;
    std::string url_;
};

TEST_P(TreeStoreTest, EachRequestOfAGroupIsAllOrNothing) {
    auto opened = OpenStore();
    TreeStore& store = *opened;
    std::string error;
    store.Commit({TreeRequest{{}, {Set("a", {{"x", 1}})}}});

    TreeRequest good{{}, {Set("b", 2), Set("a/y", 3)}};
    // Its first write would land, but the bad update behind it undoes the whole request.
    TreeRequest broken{
        {},
        {Set("c", 4), TreeWrite{TreeWrite::Kind::Update, "users", TreePath(), "not an object"}}};
    TreeRequest guarded{{{"users", *TreePath::Parse("a/x", nullptr), false}}, {Set("d", 5)}};
    TreeRequest allowed{{{"users", *TreePath::Parse("a/x", nullptr), true}}, {Set("e", 6)}};
    auto outcomes = store.Commit({good, broken, guarded, allowed});
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_TRUE(outcomes[0].applied);
    EXPECT_FALSE(outcomes[1].applied);
    EXPECT_FALSE(outcomes[1].conditionFailed);
    EXPECT_FALSE(outcomes[2].applied);
    EXPECT_TRUE(outcomes[2].conditionFailed);
    EXPECT_TRUE(outcomes[3].applied);
    EXPECT_EQ(*store.Read("users", TreePath(), &error),
              nlohmann::json({{"a", {{"x", 1}, {"y", 3}}}, {"b", 2}, {"e", 6}}));
    // Instances do not see each other, and siblings sharing a prefix stay apart.
    store.Commit({TreeRequest{
        {}, {Set("a-b", 7), TreeWrite{TreeWrite::Kind::Set, "config", TreePath(), 8}}}});
    store.Commit({TreeRequest{{}, {Set("a", nullptr)}}});
    EXPECT_EQ(*store.Read("users", TreePath(), &error),
              nlohmann::json({{"a-b", 7}, {"b", 2}, {"e", 6}}));
    EXPECT_EQ(*store.Read("config", TreePath(), &error), 8);
}

TEST_P(TreeStoreTest, DeepValuesAndOddKeysReadBackWhole) {
    auto store = OpenStore();
    std::string error;
    nlohmann::json value = {
        {"a", {{"b", {{"c", {{"d", "deep"}}}}}}},
        {"quote\"key", "x\"y\\z"},
        {"unicode", "\u00e9\u4e2d"},
        {"n", 1.5},
        {"list", {1, 2, 3}},
        // Leaves of every shape, on both sides of the short ways of reading them.
        {"leaves",
         {0, -42, 123456789012345678, -9223372036854775807LL, 18446744073709551615ULL, true, false,
          "", "plain text", "tab\there", "\x7f", 1e300}}};
    auto outcomes = store->Commit({TreeRequest{{}, {Set("v", value)}}});
    ASSERT_TRUE(outcomes[0].applied) << outcomes[0].error;
    EXPECT_EQ(*store->Read("users", *TreePath::Parse("v", nullptr), &error), value);
    EXPECT_EQ(*store->Read("users", *TreePath::Parse("v/a/b", nullptr), &error),
              nlohmann::json({{"c", {{"d", "deep"}}}}));
    EXPECT_TRUE(store->Read("users", *TreePath::Parse("nothing", nullptr), &error)->is_null());
}

INSTANTIATE_TEST_SUITE_P(Stores, TreeStoreTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         testing::StoreKindName);

// Two PostgreSQL stores on one database, as two processes have them.
class SharedTreeStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TS_REQUIRE_POSTGRES();
        std::string url = twinsight::testing::PostgresServer::Shared().NewDatabase();
        ASSERT_FALSE(url.empty());
        std::string error;
        ASSERT_TRUE(a.Open({url}, &error)) << error;
        ASSERT_TRUE(b.Open({url}, &error)) << error;
    }
    PostgresTreeStore a, b;
    std::string error;
};

// Two processes racing to claim a node, each with a "must not exist" check
// and its write in one request: exactly one wins each round, also when the
// check and the writes are on nodes above or below each other.
TEST_F(SharedTreeStoreTest, ConditionsHoldAcrossProcesses) {
    struct Claim {
        const char* check;
        const char* write;
    };
    // Per case, side a's claim and side b's ("#" is the round's slot).
    const std::vector<std::pair<Claim, Claim>> cases = {
        {{"#", "#"}, {"#", "#"}},
        {{"#", "#/a"}, {"#", "#/b"}},
        {{"#/x", "#/x"}, {"#/x", "#"}},
        {{"#/x", "#/x"}, {"#", "#"}},
    };
    constexpr int kRounds = 30;
    for (size_t n = 0; n < cases.size(); ++n) {
        std::atomic<int> wins{0};
        auto race = [&](PostgresTreeStore& store, const Claim& claim, int side) {
            for (int i = 0; i < kRounds; ++i) {
                std::string slot = "c" + std::to_string(n) + "/slot" + std::to_string(i);
                auto at = [&](std::string p) { return p.replace(p.find('#'), 1, slot); };
                TreeRequest request{{{"users", *TreePath::Parse(at(claim.check), nullptr), false}},
                                    {Set(at(claim.write), side == 1 ? nlohmann::json(1)
                                                                    : nlohmann::json{{"x", 2}})}};
                if (store.Commit({request})[0].applied) ++wins;
            }
        };
        std::thread ta([&] { race(a, cases[n].first, 1); });
        std::thread tb([&] { race(b, cases[n].second, 2); });
        ta.join();
        tb.join();
        EXPECT_EQ(wins.load(), kRounds) << "case " << n;
        auto path = TreePath::Parse("c" + std::to_string(n), nullptr);
        EXPECT_EQ(a.Read("users", *path, &error)->size(), static_cast<size_t>(kRounds));
    }
}

// A request the server itself refuses (PostgreSQL keeps no NUL in a text)
// fails alone; the requests committed with it still land and are reported.
TEST_F(SharedTreeStoreTest, ARequestTheServerRefusesFailsAlone) {
    std::atomic<int> reported{0};
    ASSERT_TRUE(
        a.WatchChanges([&](uint64_t, const std::vector<TreeWrite>&) { ++reported; }, [] {}, &error))
        << error;
    TreeWrite refused{TreeWrite::Kind::Set, "users", TreePath({std::string("nul\0key", 7)}), 1};
    auto outcomes = a.Commit({TreeRequest{{}, {Set("before", 1)}}, TreeRequest{{}, {refused}},
                              TreeRequest{{}, {Set("after", 2)}}});
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_TRUE(outcomes[0].applied) << outcomes[0].error;
    EXPECT_FALSE(outcomes[1].applied);
    EXPECT_FALSE(outcomes[1].conditionFailed);
    EXPECT_FALSE(IsStoreUnavailable(outcomes[1].error)) << outcomes[1].error;
    EXPECT_TRUE(outcomes[2].applied) << outcomes[2].error;
    EXPECT_EQ(*b.Read("users", TreePath(), &error), nlohmann::json({{"after", 2}, {"before", 1}}));
    EXPECT_TRUE(testing::PollUntil([&] { return reported == 2; }));
}

// Commits of two processes at once, to the same node and to their own: a
// value read with its feed position holds exactly the commits the feed
// reports up to that position, so the feed follows the order of commits.
TEST_F(SharedTreeStoreTest, ChangeFeedFollowsTheOrderOfCommitsAcrossProcesses) {
    std::mutex mutex;
    std::vector<std::pair<uint64_t, TreeWrite>> seen;
    ASSERT_TRUE(a.WatchChanges(
        [&](uint64_t position, const std::vector<TreeWrite>& writes) {
            std::lock_guard<std::mutex> lock(mutex);
            for (const auto& w : writes) seen.emplace_back(position, w);
        },
        [] {}, &error))
        << error;
    constexpr int kCommits = 300;
    std::atomic<int> running{2};
    auto writer = [&](PostgresTreeStore& store, const std::string& side) {
        for (int i = 1; i <= kCommits; ++i)
            store.Commit({TreeRequest{{}, {Set("own/" + side, i)}}});
        --running;
    };
    std::vector<std::pair<uint64_t, nlohmann::json>> snapshots;
    auto snapshot = [&] {
        uint64_t position = 0;
        auto value = a.ReadWithPosition("users", TreePath(), &position, &error);
        ASSERT_TRUE(value) << error;
        snapshots.emplace_back(position, *value);
    };
    // One before any commit: the empty tree.
    snapshot();
    std::thread ta([&] { writer(a, "a"); });
    std::thread tb([&] { writer(b, "b"); });
    while (running > 0) snapshot();
    ta.join();
    tb.join();
    EXPECT_TRUE(testing::PollUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return seen.size() >= 2 * kCommits;
    }));
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(seen.size(), 2u * kCommits);
    for (const auto& [position, value] : snapshots) {
        // Null until the first write (an empty tree reads as null).
        nlohmann::json replayed;
        for (const auto& [at, w] : seen) {
            if (at > position) break;
            nlohmann::json* node = &replayed;
            for (const auto& key : w.path.Keys()) node = &(*node)[key];
            *node = w.value;
        }
        ASSERT_EQ(value, replayed) << "at position " << position;
    }
    EXPECT_GT(snapshots.size(), 2u);
}

// The feed of one process reports the commits of both, each once, in commit order.
TEST_F(SharedTreeStoreTest, ChangeFeedReportsEveryProcessInOrder) {
    std::mutex mutex;
    std::vector<std::pair<uint64_t, nlohmann::json>> seen;
    ASSERT_TRUE(a.WatchChanges(
        [&](uint64_t position, const std::vector<TreeWrite>& writes) {
            std::lock_guard<std::mutex> lock(mutex);
            for (const auto& w : writes) seen.emplace_back(position, w.value);
        },
        [] {}, &error))
        << error;
    uint64_t before = 0;
    ASSERT_TRUE(a.ReadWithPosition("users", TreePath(), &before, &error)) << error;
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE((i % 2 ? a : b).Commit({TreeRequest{{}, {Set("n", i)}}})[0].applied);
    EXPECT_TRUE(testing::PollUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return seen.size() >= 20;
    }));
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(seen.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(seen[static_cast<size_t>(i)].second, i);
        EXPECT_GT(seen[static_cast<size_t>(i)].first,
                  i ? seen[static_cast<size_t>(i) - 1].first : before);
    }
}

TEST(TreeStoreTest, ADamagedFileIsRefused) {
    twinsight::testing::TempDir dir;
    std::ofstream(dir / "t.db") << "this is not a database, just some text that is long enough";
    SqliteTreeStore store;
    std::string error;
    EXPECT_FALSE(store.Open(dir / "t.db", true, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace twinsight::cloud
