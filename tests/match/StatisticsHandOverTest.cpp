/*
 * Checks the records a Game writes to the statistics database when a round or a whole game ends.
 * SetUp installs a memory database, creates the StatisticsManager after it and builds a match of
 * two bots and the player. A test marks differences as found, calls a send method on the player's
 * Game and reads the stored record through Only. Because Only expects a single record, tests that
 * send once per case renew the fixture for each case.
 */
#include "MatchFixture.h"
#include "match/GameOpponent.h"
#include "match/MatchSetup.h"
#include "profile/MemoryDatabase.h"
#include "stats/StatisticsManager.h"

namespace twinsight::testing {
namespace {

// The records handed to the statistics service at a round end and a game
// end, read back from a memory statistics database.
class StatisticsHandOverTest : public MatchFixture {
  protected:
    void SetUp() override {
        MatchFixture::SetUp();
        statistics = std::make_shared<MemoryDatabase>();
        MemoryDatabase::Install("statistics", statistics);
        App::Instance().statisticsManager = MakeManager<StatisticsManager>();
        std::vector<OpponentJson> roster(2);
        roster[0].uuid = "bot-0";
        roster[1].uuid = "bot-1";
        // The bots take places 0 and 1 and the player place 2, which are the indexes handed to
        // Finds. The game has two rounds of two levels with three differences each.
        App::Instance().gameOpponents =
            MatchSetup::CreateParticipants(MakeGame(4, 2, 2, 3, 2, nlohmann::json::object(), 2), 1,
                                           roster, "", GameOpponent("img", "Me", kPlayer));
    }
    void TearDown() override {
        // Pending work runs while the memory database is still installed, so a late write cannot
        // miss it.
        Dispatcher::Main().RunPending();
        MemoryDatabase::Install("statistics", nullptr);
        MatchFixture::TearDown();
    }
    // The participant's game; finds `n` differences of its current level.
    static Game& Finds(std::size_t participant, int n) {
        Game& game = *App::Instance().gameOpponents[participant]->game;
        for (int i = 0; i < n; ++i) game.SetDifferenceFindedInCurrentRoundAndLevel(i);
        return game;
    }
    // The single record stored below `node`.
    nlohmann::json Only(const std::string& node) const {
        const nlohmann::json records = statistics->At(node);
        // This expectation does not end the helper, so an empty node is handled below and yields
        // null. The key of the record is not looked at.
        EXPECT_EQ(records.size(), 1u);
        return records.empty() ? nlohmann::json() : records.begin().value();
    }

    std::shared_ptr<MemoryDatabase> statistics = std::make_shared<MemoryDatabase>();
};

TEST_F(StatisticsHandOverTest, RoundResultFollowsThePlayersPlace) {
    struct Case {
        const char* name;
        int playerFinds, bot0Finds, bot1Finds, exitStatus, result;
    };
    // The result counts the opponents the player beat: 3 finds against 1 and 0 give 2, and 2 finds
    // against 3 and 1 give 1. With exit status 1 the result stays 0, although 3 finds against 0
    // and 0 would otherwise give 2.
    const std::vector<Case> cases = {
        {"player leads", 3, 1, 0, 0, 2},
        {"player last", 0, 2, 1, 0, 0},
        {"player between", 2, 3, 1, 0, 1},
        {"left the match: no ranking", 3, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs on top of the framework's own SetUp, and the TearDown at the end of the pass comes
        // before the framework's. Both methods must therefore bear being called again.
        SetUp();
        Finds(0, c.bot0Finds);
        Finds(1, c.bot1Finds);
        Game& mine = Finds(2, c.playerFinds);
        mine.GetCurrentRound()->statistics.booster_usage = BoosterUsage(1, 0, 2);
        // Puts the start 40 before the current server time, which the record has to return as its
        // duration.
        mine.GetCurrentRound()->statistics.start_time = App::Instance().serverTime() - 40;
        mine.SendCurrentRoundStatistics(c.exitStatus);
        const nlohmann::json record = Only("def_levels");
        EXPECT_EQ(record["result"], c.result);
        EXPECT_EQ(record["uuid"], kPlayer);
        EXPECT_EQ(record["game"], 4);
        EXPECT_EQ(record["round"], 1);
        EXPECT_EQ(record["set"], 1);
        // The finds belong to the first level, the second level has none, and -1 stands for a
        // third level that this round does not have.
        EXPECT_EQ(record["image_1_dif"], c.playerFinds);
        EXPECT_EQ(record["image_2_dif"], 0);
        EXPECT_EQ(record["image_3_dif"], -1);
        EXPECT_EQ(record["booster_frozen"], 2);
        EXPECT_EQ(record["duration"], 40);
        EXPECT_EQ(record["exitStatus"], c.exitStatus);
        TearDown();
    }
}

TEST_F(StatisticsHandOverTest, GameRecordTruncatesPointsAndStars) {
    Game& mine = *App::Instance().GetMyGame();
    // Flags and passedOrder are filled together, so the set of found differences and the order of
    // finds agree.
    for (Round& round : mine.rounds) {
        for (Level& level : round.levels) {
            for (GameDifference& d : level.differences) {
                d.finded = true;
                level.passedOrder.push_back(d.id);
            }
        }
    }
    mine.statistics.freeze_count = 2;
    const float points = mine.CalculatePoints();
    mine.SendStatistics(1, 0);
    const nlohmann::json record = Only("def_levels_result");
    EXPECT_EQ(record["result"], 1);
    // The casts cut the fraction off instead of rounding. Points of 0.95 would give 950 and, as
    // 950 / 300 is about 3.17, 3 stars.
    EXPECT_EQ(record["points"], static_cast<int>(points * 1000.0f));
    EXPECT_EQ(record["stars"], static_cast<int>(points * 1000.0 / 300.0));
    EXPECT_EQ(record["opp_freeze"], 2);
    EXPECT_EQ(record["gameType"], "def_levels_result");
}

// A perfect game sums to 1.0 in single precision only approximately; the
// round record, rounded up, must still never pass 1000 (nor a perfect half
// of a two-round game 500).
TEST_F(StatisticsHandOverTest, PerfectRoundIsNeverStoredAboveItsShare) {
    struct Case {
        int rounds, levels, dif, points;
    };
    // The share of a round is 1000 divided by the rounds of the game. In {2, 3, 7, 500} the
    // current round holds 21 of the 42 differences, hence 500.
    const std::vector<Case> cases = {{1, 1, 3, 1000}, {1, 1, 7, 1000}, {1, 2, 5, 1000},
                                     {1, 3, 7, 1000}, {1, 3, 9, 1000}, {2, 3, 7, 500},
                                     {1, 2, 7, 1000}, {1, 3, 6, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rounds) + " rounds, " + std::to_string(c.levels) +
                     " levels, " + std::to_string(c.dif) + " differences");
        // The framework has already called SetUp, so each pass closes the open fixture first. The
        // last one is closed by the framework.
        TearDown();
        SetUp();
        std::vector<OpponentJson> roster(1);
        roster[0].uuid = "bot-0";
        App::Instance().gameOpponents =
            MatchSetup::CreateParticipants(MakeGame(4, c.rounds, c.levels, c.dif, 1), 0, roster, "",
                                           GameOpponent("img", "Me", kPlayer));
        Game& mine = *App::Instance().GetMyGame();
        // Every difference found at once: full speed points.
        for (Level& level : mine.GetCurrentRound()->levels) {
            for (GameDifference& d : level.differences) {
                d.finded = true;
                level.passedOrder.push_back(d.id);
            }
        }
        mine.SendCurrentRoundStatistics(0);
        EXPECT_EQ(Only("def_levels")["points"], c.points);
    }
}

}  // namespace
}  // namespace twinsight::testing
