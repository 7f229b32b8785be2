/*
 * Compares the model's points for levels, rounds and whole games with values worked out by hand.
 * The scoring tests clone a game, fill its differences, mark finds with FindAt and only then call
 * CalculatePoints, since the points depend on the finds. A game's score adds up found differences,
 * speed and winning, worth up to 0.8, 0.1 and 0.1.
 */
#include <cmath>
#include <vector>

#include "MatchFixture.h"
#include "content/Config.h"
#include "match/RoundResults.h"

namespace twinsight::testing {
namespace {

class ScoringTest : public MatchFixture {
  protected:
    // Marks differences of one level found at the given seconds since the
    // round start, in that order.
    static void FindAt(Level& level, const std::vector<std::pair<int, std::int64_t>>& finds) {
        // The fields are set directly, without events or the clock. passedOrder has to follow the
        // order of the finds, as speed is measured from one find to the next.
        for (auto [id, seconds] : finds) {
            GameDifference* difference = level.GetDifference(id);
            ASSERT_NE(difference, nullptr);
            difference->finded = true;
            difference->findedTime = seconds;
            level.passedOrder.push_back(id);
        }
    }
};

TEST_F(ScoringTest, LevelSpeedScore) {
    // Reference times: easy 8, medium 15, hard 20 (built-in defaults).
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::int64_t>> finds;
        std::vector<int> difficulties;  // per difference id
        float expected;                 // level points with levelCoefficient 1
    };
    // A find earns 1 minus its gap since the previous find divided by the reference time, but not
    // less than 0, and the level averages the finds made. In the last case gaps of 4 and 16
    // against 8 give 0.5 and 0, so 0.25.
    const std::vector<Case> cases = {
        {"nothing found scores 0, not a division error", {}, {0, 0, 0}, 0.0f},
        {"every find at t = 0 scores in full", {{0, 0}, {1, 0}, {2, 0}}, {0, 0, 0}, 1.0f},
        {"each at exactly its reference time scores 0",
         {{0, 8}, {1, 23}, {2, 43}},
         {0, 1, 2},
         0.0f},
        {"each at half its reference time", {{0, 4}, {1, 8}, {2, 12}}, {0, 0, 0}, 0.5f},
        {"a slow find lowers the average", {{0, 4}, {1, 20}}, {0, 0, 0}, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game = MakeGame(1, 1, 1, 3, 1).Clone();
        game.FillDifferencesOnStart();
        Level& level = game.rounds[0].levels[0];
        for (std::size_t i = 0; i < c.difficulties.size(); ++i)
            level.differences[i].SetDifficulty(c.difficulties[i]);
        FindAt(level, c.finds);
        EXPECT_NEAR(level.CalculatePoints().points, c.expected, 1e-5);
    }
}

TEST_F(ScoringTest, ReferenceTimesComeFromTheConfiguration) {
    App::Instance().config->difTime.easy = 4;
    Game game = MakeGame(1, 1, 1, 2, 1).Clone();
    game.FillDifferencesOnStart();
    FindAt(game.rounds[0].levels[0], {{0, 2}, {1, 6}});  // half, then exactly the reference
    EXPECT_NEAR(game.rounds[0].levels[0].CalculatePoints().points, 0.25f, 1e-5);
}

TEST_F(ScoringTest, PerfectishSingleRoundGame) {
    Game game = MakeGame(1, 1, 1, 5, 1).Clone();
    game.FillDifferencesOnStart();
    FindAt(game.rounds[0].levels[0], {{0, 4}, {1, 8}, {2, 12}, {3, 16}, {4, 20}});
    const RoundResults r = game.rounds[0].CalculatePoints();
    // All five found give the full 0.8, and gaps of 4 s against 8 give half of the 0.1 for speed.
    // With 0.1 for the win the total is 0.95; the 3.1666 stars match 0.95 / 0.3.
    EXPECT_NEAR(r.differencesPoints, 0.8f, 1e-5);
    EXPECT_NEAR(r.timePoints, 0.05f, 1e-5);
    EXPECT_NEAR(r.winPoints, 0.1f, 1e-5);
    EXPECT_NEAR(r.totalPoints, 0.95f, 1e-5);
    EXPECT_NEAR(game.CalculateStars(), 3.1666, 1e-3);
}

TEST_F(ScoringTest, PartialRoundOfThreeRoundGame) {
    Game game = MakeGame(2, 3, 2, 3, 2).Clone();
    game.FillDifferencesOnStart();
    FindAt(game.rounds[0].levels[0], {{0, 1}, {1, 2}, {2, 3}});
    FindAt(game.rounds[0].levels[1], {{2, 30}});
    const RoundResults r = game.rounds[0].CalculatePoints();
    // The game has 3 x 2 x 3 = 18 differences, and four finds earn four equal shares of 0.8. The
    // second level is unfinished, so there are no win points.
    EXPECT_NEAR(r.differencesPoints, 4 * 0.8f / 18, 1e-5);
    EXPECT_EQ(r.winPoints, 0.0f);
    // Rounds not played add nothing.
    EXPECT_NEAR(game.CalculatePoints(), r.totalPoints, 1e-6);
}

TEST_F(ScoringTest, WeightsFollowFirstRoundAndLevel) {
    Game game = MakeGame(3, 2, 3, 4, 1).Clone();
    game.FillDifferencesOnStart();
    for (const Round& round : game.rounds) {
        // With 2 rounds of 3 levels x 4 differences, a round weighs 1/2, a level 1/3 of its round,
        // and each of the 24 differences an equal share of 0.8.
        EXPECT_FLOAT_EQ(round.roundCoefficient, 0.5f);
        EXPECT_FLOAT_EQ(round.priceForOneDifference, 0.8f / 24);
        for (const Level& level : round.levels) {
            EXPECT_FLOAT_EQ(level.levelCoefficient, 1.0f / 3);
            ASSERT_EQ(level.differences.size(), 4u);
            for (int i = 0; i < 4; ++i) EXPECT_EQ(level.differences[i].id, i);
        }
    }
}

}  // namespace
}  // namespace twinsight::testing
