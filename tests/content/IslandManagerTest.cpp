/*
 * Loads small island catalogues and checks which island a level belongs to and which levels an
 * island covers. Islands are laid end to end in order of id, each taking as many levels as it
 * declares, so an island's range depends on the sizes of those with lower ids. The catalogue's own
 * order must not change that.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/IslandManager.h"

using nlohmann::json;
using namespace twinsight;

namespace {
json Island(int id, int levels) {
    return {
        {"id", id}, {"levels", levels}, {"gradient", {{"bottom", "#55A9FF"}, {"top", "#C3FF74"}}}};
}
}  // namespace

TEST(IslandManagerTest, RulesFollowIdOrderWhateverTheLoadOrder) {
    const json inOrder = {{"a", Island(0, 10)}, {"b", Island(1, 20)}, {"c", Island(2, 30)}};
    // A json object is walked in key order, so a, b, c yields the ids 2, 0, 1 here.
    const json shuffled = {{"a", Island(2, 30)}, {"b", Island(0, 10)}, {"c", Island(1, 20)}};
    for (const json& catalogue : {inOrder, shuffled}) {
        IslandManager manager;
        ASSERT_EQ(manager.Load(catalogue), 3u);
        struct Case {
            int level;
            int island;  // -1: none
        };
        // Sizes 10, 20 and 30 give the ranges 0 to 9, 10 to 29 and 30 to 59. The cases probe both
        // edges of each range, then one level past the end and one below zero.
        for (const Case c :
             {Case{0, 0}, {9, 0}, {10, 1}, {29, 1}, {30, 2}, {59, 2}, {60, -1}, {-1, -1}}) {
            const auto* island = manager.GetCurrentIsland(c.level);
            if (c.island < 0) {
                EXPECT_EQ(island, nullptr) << c.level;
            } else {
                ASSERT_NE(island, nullptr) << c.level;
                EXPECT_EQ(island->id, c.island) << c.level;
            }
        }
        EXPECT_EQ(manager.GetIslandRange(0), (std::pair<std::int32_t, std::int32_t>{0, 9}));
        EXPECT_EQ(manager.GetIslandRange(1), (std::pair<std::int32_t, std::int32_t>{10, 29}));
        EXPECT_EQ(manager.GetIslandRange(2), (std::pair<std::int32_t, std::int32_t>{30, 59}));
        // An unknown id gives {0, 0}, which an island with one level at the start would give as
        // well.
        EXPECT_EQ(manager.GetIslandRange(3), (std::pair<std::int32_t, std::int32_t>{0, 0}));
    }
}

TEST(IslandManagerTest, OddEntriesAreSkippedOrTakeDefaults) {
    IslandManager manager;
    const json catalogue = {{"a", 12}, {"b", {{"id", 1}}}, {"c", "text"}, {"d", Island(0, 5)}};
    EXPECT_EQ(manager.Load(catalogue), 2u);
    ASSERT_EQ(manager.islands.size(), 2u);
    // The list keeps the load order: "b" with id 1 comes before "d" with id 0. Only the level
    // ranges follow the ids.
    EXPECT_EQ(manager.islands[0].levels, 0);
    EXPECT_EQ(manager.islands[0].gradient.top, "");
    EXPECT_EQ(manager.islands[1].gradient.bottom, "#55A9FF");
    // An island of 0 games holds nothing; the next one starts where it would.
    EXPECT_EQ(manager.GetCurrentIsland(4)->id, 0);
    EXPECT_EQ(manager.GetCurrentIsland(5), nullptr);
    // The start is 5 and the end is 5 + 0 - 1 = 4, so an end below the start means an empty range.
    EXPECT_EQ(manager.GetIslandRange(1), (std::pair<std::int32_t, std::int32_t>{5, 4}));
    EXPECT_EQ(IslandManager().Load(json::object()), 0u);
}
