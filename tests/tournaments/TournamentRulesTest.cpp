/*
 * Checks the tournament rules that need no cloud: range keys, the bucket part of an id, point
 * sums, and reading and rating a participant. Each test passes fixed values straight in and
 * compares the results, with most cases placed at the edges where a result changes.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "profile/GameProgress.h"
#include "tournaments/TournamentManager.h"
#include "tournaments/TournamentUser.h"

using namespace twinsight;

TEST(TournamentRulesTest, RangeKeyTable) {
    struct Case {
        std::int32_t index;
        std::int32_t key;
    };
    // Indexes 0 to 29 share key 30. From 31 on, the keys match the first and last index of a band
    // of thirty added together: 31 + 60 = 91, 61 + 90 = 151. The key stays at 19951 up to index
    // 19950; beyond that, for negatives and for 30 itself, it is 0.
    const Case cases[] = {
        {0, 30},        {29, 30},   {30, 0},       {31, 91},      {60, 91},      {61, 151},
        {90, 151},      {91, 211},  {9960, 19891}, {9961, 19951}, {9990, 19951}, {9991, 19951},
        {19950, 19951}, {19951, 0}, {100000, 0},   {-1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TournamentManager::RangeKey(c.index), c.key) << c.index;
}

TEST(TournamentRulesTest, BucketIsTheTextBeforeTheFirstStar) {
    EXPECT_EQ(TournamentManager::Bucket("91*abc*def"), "91");
    EXPECT_EQ(TournamentManager::Bucket("plain"), "plain");
    EXPECT_EQ(TournamentManager::Bucket("*x"), "");
}

TEST(TournamentRulesTest, PointsSumTheRecordsOfTheTournament) {
    const std::vector<GameProgress> games = {
        GameProgress(0, 1, 400, 1.3, "t1"), GameProgress(1, 2, 250, 0.8, "t2"),
        GameProgress(2, 3, 600, 2.0, "t1"), GameProgress(3, 4, 2147483000, 0, "big"),
        GameProgress(4, 5, 2147483000, 0, "big")};
    EXPECT_EQ(TournamentManager::Points(games, "t1"), 1000);
    EXPECT_EQ(TournamentManager::Points(games, "none"), 0);
    // The two records add up to 4294966000, more than 32 bits signed can hold, so the sum stops at
    // the maximum.
    EXPECT_EQ(TournamentManager::Points(games, "big"), 2147483647);
}

TEST(TournamentRulesTest, ParticipantEntriesAndStars) {
    const TournamentUser full(nlohmann::json{{"gender", 1},
                                             {"img", "users_images/default*fox.jpg"},
                                             {"isPlayer", true},
                                             {"isTop", true},
                                             {"name", "Ann"},
                                             {"points", 900},
                                             {"uuid", "u1"}});
    EXPECT_EQ(full.Stars(), 3);
    EXPECT_TRUE(full.isPlayer);
    EXPECT_EQ(full.uuid, "u1");
    // An object without any fields is accepted and leaves the defaults in place.
    const TournamentUser empty(nlohmann::json::object());
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(empty.points, 0);
    // A star stands for 300 full points: 299 gives none and 899 gives two. Negative points give
    // negative stars.
    for (auto [points, stars] : {std::pair{299, 0}, {300, 1}, {899, 2}, {-300, -1}}) {
        TournamentUser u;
        u.points = points;
        EXPECT_EQ(u.Stars(), stars) << points;
    }
}
