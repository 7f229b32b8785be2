// The shape of the progression the studio designs.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "CatalogueBuilder.h"

namespace twinsight::studio {
namespace {

TEST(Catalogue, TutorialThenGrowingGamesOverSixIslands) {
    auto games = CatalogueBuilder::Games();
    ASSERT_GE(games.size(), 60u);
    const GamePlan& tutorial = games[0];
    EXPECT_EQ(tutorial.id, 0);
    EXPECT_EQ(tutorial.opponents, 1);
    ASSERT_EQ(tutorial.rounds.size(), 1u);
    EXPECT_EQ(tutorial.rounds[0].differences.size(), 2u);

    // Starts at the tutorial's single opponent. From there the number may stay level or rise up to
    // 4, but must not fall.
    int previousOpponents = 1;
    bool freezesSeen = false;
    for (size_t i = 0; i < games.size(); ++i) {
        const GamePlan& g = games[i];
        SCOPED_TRACE("game " + std::to_string(g.id));
        EXPECT_EQ(g.id, static_cast<int>(i));
        EXPECT_GE(g.opponents, previousOpponents);
        EXPECT_LE(g.opponents, 4);
        previousOpponents = g.opponents;
        // A match ends by one elimination per round: a round more would
        // never be played (and its points never won).
        EXPECT_EQ(static_cast<int>(g.rounds.size()), g.opponents);
        ASSERT_EQ(g.sets.size(), 2u);
        // The version is the file name of a set's archive, so the two sets of a game must not
        // share one.
        EXPECT_NE(g.sets[0].version, g.sets[1].version);
        const auto& last = g.rounds.back();
        // Takes the last level's count times the number of levels in the final round. If that
        // round had levels of 4 and 5 differences, p would be 5 * 2 = 10, and each side could have
        // at most 9 freezes in any round of the game.
        int p = last.differences.back() * static_cast<int>(last.differences.size());
        for (const auto& r : g.rounds) {
            EXPECT_GE(r.differences.size(), 1u);
            EXPECT_LE(r.differences.size(), 3u);
            for (int d : r.differences) {
                EXPECT_GE(d, 3);
                EXPECT_LE(d, 7);
            }
            // Freezes only from the third island, never more than the
            // positions the match setup can give them.
            if (g.id < 2 * CatalogueBuilder::kGamesPerIsland) {
                EXPECT_EQ(r.playerFreezes + r.opponentFreezes, 0);
            }
            EXPECT_LE(r.playerFreezes, p - 1);
            EXPECT_LE(r.opponentFreezes, p - 1);
            freezesSeen = freezesSeen || r.playerFreezes > 0;
        }
    }
    // Without this the upper limits above would also pass for a catalogue with no player freezes
    // at all.
    EXPECT_TRUE(freezesSeen);
    EXPECT_EQ(games.back().opponents, 4);
    EXPECT_EQ(games.back().rounds.back().differences.back() >= 6, true);
}

TEST(Catalogue, IslandsCoverEveryGameWithTheirColours) {
    auto islands = CatalogueBuilder::Islands();
    ASSERT_GE(islands.size(), 6u);
    int covered = 0;
    // Accepts upper-case digits only and must match the whole text: #55A9FF passes, #55a9ff does
    // not.
    const std::regex colour("#[0-9A-F]{6}");
    for (size_t i = 0; i < islands.size(); ++i) {
        EXPECT_EQ(islands[i].id, static_cast<int>(i));
        EXPECT_TRUE(std::regex_match(islands[i].bottom, colour)) << islands[i].bottom;
        EXPECT_TRUE(std::regex_match(islands[i].top, colour)) << islands[i].top;
        covered += islands[i].levels;
    }
    // The islands' level counts must add up to the number of games, so that no game is left
    // without an island and no island waits for games that do not exist.
    EXPECT_EQ(covered, static_cast<int>(CatalogueBuilder::Games().size()));
    auto tree = CatalogueBuilder::IslandsTree(islands);
    EXPECT_EQ(tree.size(), islands.size());
    // The first island has the sky of the coming-soon view: sky blue on top.
    EXPECT_EQ(tree["island_00"]["gradient"]["top"], "#55A9FF");
    EXPECT_EQ(tree["island_00"]["gradient"]["bottom"], "#C3FF74");
}

TEST(Catalogue, TreeKeysKeepMapOrderAndRecordsCarryTheGameKeys) {
    auto games = CatalogueBuilder::Games();
    auto tree = CatalogueBuilder::GamesTree(games);
    ASSERT_EQ(tree.size(), games.size());
    int expected = 0;
    for (auto& [key, game] : tree.items()) {
        // Padded keys make text order and number order agree: game_00010 follows game_00009,
        // whereas an unpadded game_10 would come before game_2.
        EXPECT_EQ(game["id"], expected++) << key;
        for (const char* k : {"id", "type", "rounds", "sets_handicap"})
            EXPECT_TRUE(game.contains(k)) << key << " " << k;
    }
    // A sample from beyond the islands without freezes, so its rounds can carry actions. Indexing
    // games[25] relies on ids being equal to positions.
    const auto& g25 = tree["game_00025"];
    bool hasActions = false;
    for (auto& r : g25["rounds"]) {
        for (auto& l : r["levels"])
            EXPECT_EQ(l["opponents"].size(), static_cast<size_t>(games[25].opponents));
        // The key is optional in a round, so the flag makes sure that at least one round really
        // had it and was checked.
        if (r.contains("actions")) {
            hasActions = true;
            EXPECT_TRUE(r["actions"]["frozen"].contains("player"));
        }
    }
    EXPECT_TRUE(hasActions);
    // Ids are padded to five digits, and a longer one is kept whole: 7 becomes level_00007, 123456
    // stays level_123456.
    EXPECT_EQ(CatalogueBuilder::ArchivePath(7, 1, "dusk_1"),
              "levels_1/default/level_00007/set_1/dusk_1.zip");
    EXPECT_EQ(CatalogueBuilder::ArchivePath(123456, 0, "day_1"),
              "levels_1/default/level_123456/set_0/day_1.zip");
}

}  // namespace
}  // namespace twinsight::studio
