// The SQLite tree store on its own: requests committed together stay atomic
// one by one, conditions guard them, and a damaged file is refused.
#include <gtest/gtest.h>

#include <fstream>

#include "SqliteTreeStore.h"
#include "support/TempDir.h"

namespace twinsight::cloud {
namespace {

TreeWrite Set(const std::string& path, nlohmann::json value) {
    return {TreeWrite::Kind::Set, "users", *TreePath::Parse(path, nullptr), std::move(value)};
}

TEST(TreeStoreTest, EachRequestOfAGroupIsAllOrNothing) {
    twinsight::testing::TempDir dir;
    SqliteTreeStore store;
    std::string error;
    ASSERT_TRUE(store.Open(dir / "t.db", true, &error)) << error;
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
