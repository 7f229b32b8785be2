/*
 * Checks the game model from its JSON record to the state kept during a match. A record is parsed
 * into rounds, levels, freezes and content sets; Clone turns it into a clean match copy, and finds
 * are then marked on the current round and level and announced through App's event manager. The
 * tests share the process-wide App, Clock and AppPaths, which the fixture sets up and restores
 * around each test. Differences do not come from the record, so tests that need them use MatchCopy
 * or add them by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/App.h"
#include "core/EventsManager.h"
#include "core/Subscription.h"
#include "match/Game.h"
#include "platform/Clock.h"
#include "platform/services/AppPaths.h"
#include "platform/services/Log.h"
#include "profile/User.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

using nlohmann::json;

// Game 3: two rounds (2 levels of 4, then 1 level of 3), three bot slots,
// freezes in round 0, two content sets.
const char* kGameRecord = R"({
  "id": 3, "type": 1,
  "rounds": [
    {"id": 0,
     "levels": [{"id": 0, "dif": 4, "opponents": [{"difficulty": 0.5}, {"difficulty": 1}, {}]},
                {"id": 1, "dif": 4}],
     "actions": {"frozen": {"player": 1, "opponent": 2}, "other": {"player": 5}}},
    {"id": 1, "levels": [{"id": 0, "dif": 3}]}
  ],
  "sets_handicap": [{"handicap": 1.5, "id": "v1"}, {"id": "v2"}]
})";

// Gives each test a fresh App, an empty data root and a clock that moves when told to.
class GameRecordTest : public ::testing::Test {
  protected:
    // The app's time runs 8 hours behind the clock here, so a clock at 29800 reads as 1000.
    // Expected times in the tests are built on that round number.
    void SetUp() override {
        App::ResetForTests();
        AppPaths::SetRoot(root_.path());
        clock_ = std::make_shared<ManualClock>(1000.0 + 8 * 3600.0);  // currentTime 1000
        Clock::Set(clock_);
    }
    // Clock and root are process-wide, so they are put back for the next test. This runs before
    // the fixture's members are destroyed, so the root is released while its directory object
    // still exists.
    void TearDown() override {
        App::ResetForTests();
        Clock::Set(nullptr);
        AppPaths::SetRoot({});
    }
    // A match copy of the record with the differences created.
    static Game MatchCopy() {
        // Clone leaves the difference lists empty, so they are filled here with ids from 0 to dif
        // - 1. Ids therefore equal indexes, which lets tests reach difference 2 as differences[2].
        Game game = Game(json::parse(kGameRecord)).Clone();
        for (auto& round : game.rounds)
            for (auto& level : round.levels)
                for (int i = 0; i < level.dif; ++i) level.differences.emplace_back(i);
        return game;
    }
    testing::TempDir root_;
    std::shared_ptr<ManualClock> clock_;
};

TEST_F(GameRecordTest, ParsesTheGamesRecord) {
    const Game game(json::parse(kGameRecord));
    EXPECT_EQ(game.id, 3);
    EXPECT_EQ(game.type, 1);
    ASSERT_EQ(game.rounds.size(), 2u);
    ASSERT_EQ(game.rounds[0].levels.size(), 2u);
    EXPECT_EQ(game.rounds[0].levels[1].dif, 4);
    ASSERT_EQ(game.rounds[0].levels[0].opponents.size(), 3u);
    EXPECT_FLOAT_EQ(game.rounds[0].levels[0].opponents[0].difficulty, 0.5f);
    EXPECT_FLOAT_EQ(game.rounds[0].levels[0].opponents[2].difficulty, 0.0f);
    // The counts in "frozen" become that many separate actions: player 1 and opponent 2 give
    // three. They start at position -100, which means unscheduled, and the "other" group adds
    // nothing.
    const std::vector<FrozenAction> expected{{FrozenAction::Type::opponent, -100},
                                             {FrozenAction::Type::opponent, -100},
                                             {FrozenAction::Type::player, -100}};
    // Sorted by type on a copy, so the test does not depend on the order in which parsing creates
    // the actions.
    auto actions = game.rounds[0].actions;
    std::sort(actions.begin(), actions.end(), [](auto& a, auto& b) { return a.type > b.type; });
    EXPECT_EQ(actions, expected);
    EXPECT_TRUE(game.rounds[1].actions.empty());
    ASSERT_EQ(game.sets_handicap.size(), 2u);
    EXPECT_EQ(game.sets_handicap[0], (Set{1.5f, "v1"}));
    // A set without a handicap reads as 0, just as the empty opponent above reads as difficulty 0.
    EXPECT_EQ(game.sets_handicap[1], (Set{0.0f, "v2"}));
    EXPECT_EQ(game.owner, (Game::Owner{"", -1}));
    EXPECT_EQ(game.version(), "v1");
    EXPECT_TRUE(game.rounds[0].levels[0].differences.empty());
}

TEST_F(GameRecordTest, FreezeNamesParseWithoutCaseAndUnknownNamesAddNothing) {
    struct Case {
        const char* frozen;
        int player;
        int opponent;
    };
    // Each row holds the "frozen" value and the number of actions expected per type. Key "0" is
    // the player and "1" the opponent; "none" and "2" name a type that yields no action. A count
    // given as the text "2" still counts as 2, while a negative count or an array gives none.
    const Case cases[] = {
        {R"({"Player": 2, "wizard": 3})", 2, 0},
        {R"({"0": 1, "1": 2})", 1, 2},  // decimal values of the types
        {R"({"none": 4, "2": 4, "7": 1})", 0, 0},
        {R"({"player": -3, "opponent": "2"})", 0, 2},
        {R"({"player": [1]})", 0, 0},
        {R"([1, 2])", 0, 0},
    };
    for (const auto& c : cases) {
        const Round round(
            json::parse(std::string(R"({"levels": [], "actions": {"frozen": )") + c.frozen + "}}"));
        // Whatever is not a player action is counted as an opponent's, so an action of a stray
        // type would also break the opponent count.
        int player = 0, opponent = 0;
        for (const auto& action : round.actions) {
            EXPECT_EQ(action.position, FrozenAction::kUnscheduled);
            (action.type == FrozenAction::Type::player ? player : opponent)++;
        }
        EXPECT_EQ(player, c.player) << c.frozen;
        EXPECT_EQ(opponent, c.opponent) << c.frozen;
    }
}

TEST_F(GameRecordTest, MalformedRecordsTakeDefaultsWithoutCrashing) {
    struct Case {
        const char* record;
        size_t rounds;
        size_t sets;
        size_t levelsOfFirst;
    };
    // Wrong entries are dropped one by one and the rest is kept. In the third row 7 and null are
    // skipped, leaving one round, whose "levels" is a number and so gives no levels; of the two
    // sets, the one that is an object stays. In the fourth row the level with the bad "dif" is
    // kept and the plain 1 is not.
    const Case cases[] = {
        {R"({"id": 5, "rounds": [{"levels": [{"dif": 2}]}]})", 1, 0, 1},  // no sets
        {R"({"rounds": {"0": {}}, "sets_handicap": "v1"})", 0, 0, 0},     // wrong kinds
        {R"({"rounds": [7, null, {"levels": 3}], "sets_handicap": [1, {"id": 9}]})", 1, 1, 0},
        {R"({"rounds": [{"levels": [1, {"dif": "x", "opponents": {}}]}]})", 1, 0, 1},
        {R"({"rounds": [], "sets_handicap": []})", 0, 0, 0},
        {R"([])", 0, 0, 0},
        {R"("game")", 0, 0, 0},
        {R"({"id": "seven", "type": 1e40})", 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Capturing must start before the game is built, because the log lines are written while
        // parsing.
        Log::Capture log;
        const Game game(json::parse(c.record));
        EXPECT_TRUE(log.Contains("games record: ")) << "no log line for " << c.record;
        EXPECT_EQ(game.rounds.size(), c.rounds) << c.record;
        EXPECT_EQ(game.sets_handicap.size(), c.sets) << c.record;
        // With no rounds there is no first round to index, so the level count is left unchecked
        // for those rows.
        if (!game.rounds.empty()) {
            EXPECT_EQ(game.rounds[0].levels.size(), c.levelsOfFirst) << c.record;
        }
        // Without sets the version is empty text rather than an error.
        EXPECT_EQ(game.version(), game.sets_handicap.empty() ? "" : game.sets_handicap[0].id);
        const Game copy = game.Clone();
        EXPECT_EQ(copy.rounds.size(), c.rounds);
    }
    // A numeric set id is taken as its text.
    EXPECT_EQ(Game(json::parse(R"({"sets_handicap": [{"id": 9}]})")).version(), "9");
    // A negative number of differences becomes 0, so loops up to dif do not run.
    EXPECT_EQ(
        Game(json::parse(R"({"rounds": [{"levels": [{"dif": -4}]}]})")).rounds[0].levels[0].dif, 0);
}

TEST_F(GameRecordTest, CloneIsAFreshDeepCopy) {
    Game catalogue(json::parse(kGameRecord));
    // Fills the state a match would change with values that differ from the defaults, so anything
    // carried over by Clone shows up below.
    catalogue.owner = {"someone", 2};
    catalogue.currentRound = 1;
    catalogue.currentLevel = 1;
    catalogue.currentSet = 1;
    catalogue.statistics.freeze_count = 4;
    catalogue.rounds[0].roundCoefficient = 0.5f;
    catalogue.rounds[0].priceForOneDifference = 0.1f;
    catalogue.rounds[0].actions[0].position = 3;
    catalogue.rounds[0].levels[0].levelCoefficient = 0.5f;
    catalogue.rounds[0].levels[0].differences.emplace_back(0);
    catalogue.rounds[0].levels[0].passedOrder.push_back(0);

    // Clone keeps what the record describes: id, type, sets, dif, opponents and freezes. Owner,
    // current indexes, statistics, coefficients, price, differences and passedOrder go back to
    // their defaults. Freeze positions are the exception to watch: a scheduled position 3 is
    // copied as 3, not reset to unscheduled.
    Game copy = catalogue.Clone();
    EXPECT_EQ(copy.id, 3);
    EXPECT_EQ(copy.type, 1);
    EXPECT_EQ(copy.owner, (Game::Owner{"", -1}));
    EXPECT_EQ(copy.currentRound, 0);
    EXPECT_EQ(copy.currentLevel, 0);
    EXPECT_EQ(copy.currentSet, 0);
    EXPECT_EQ(copy.statistics.freeze_count, 0);
    EXPECT_EQ(copy.sets_handicap, catalogue.sets_handicap);
    const Round& round = copy.rounds[0];
    EXPECT_EQ(round.roundCoefficient, 0.0f);
    EXPECT_EQ(round.priceForOneDifference, 0.0f);
    EXPECT_EQ(round.actions[0].position, 3);  // actions are copied as they are
    const Level& level = round.levels[0];
    EXPECT_EQ(level.dif, 4);
    EXPECT_EQ(level.opponents.size(), 3u);
    EXPECT_TRUE(level.differences.empty());
    EXPECT_TRUE(level.passedOrder.empty());
    EXPECT_EQ(level.levelCoefficient, 0.0f);

    // The copy shares nothing with the catalogue.
    copy.rounds[0].actions[0].position = 9;
    copy.sets_handicap[0].id = "changed";
    copy.rounds[0].levels[0].differences.emplace_back(1);
    EXPECT_EQ(catalogue.rounds[0].actions[0].position, 3);
    EXPECT_EQ(catalogue.sets_handicap[0].id, "v1");
    EXPECT_EQ(catalogue.rounds[0].levels[0].differences.size(), 1u);
}

TEST_F(GameRecordTest, FormatedIdPadsToFiveDigits) {
    struct Case {
        int id;
        const char* text;
    };
    // Five is a minimum width for the digits: longer ids are not cut, and a minus sign comes on
    // top, so -7 takes six characters.
    const Case cases[] = {
        {0, "00000"}, {7, "00007"}, {12345, "12345"}, {123456, "123456"}, {-7, "-00007"}};
    for (const auto& c : cases) {
        Game game;
        game.id = c.id;
        EXPECT_EQ(game.formatedId(), c.text);
    }
}

TEST_F(GameRecordTest, AccessorsFollowTheCurrentRoundAndLevel) {
    Game game = MatchCopy();
    EXPECT_EQ(game.GetRound(1), &game.rounds[1]);
    EXPECT_EQ(game.GetRound(2), nullptr);
    EXPECT_EQ(game.GetCurrentRound(), &game.rounds[0]);
    EXPECT_EQ(game.rounds[0].GetLevel(1), &game.rounds[0].levels[1]);
    EXPECT_EQ(game.rounds[0].GetLevel(5), nullptr);
    EXPECT_EQ(game.rounds[0].levels[0].GetDifference(3)->id, 3);
    EXPECT_EQ(game.rounds[0].levels[0].GetDifference(4), nullptr);
    EXPECT_FALSE(game.IfEndCurrentRoundAndCurrentLevel());
    EXPECT_FALSE(game.IfAllDifferencesFindedInCurrentRoundAndLevel());
    game.currentLevel = 1;
    // Level 1 is the last of the two in round 0, so the level counts as the end of its round
    // although another round follows.
    EXPECT_TRUE(game.IfEndCurrentRoundAndCurrentLevel());
    // An index outside the rounds yields a null round, and both questions then answer true: a
    // missing round counts as finished.
    game.currentRound = 5;
    EXPECT_EQ(game.GetCurrentRound(), nullptr);
    EXPECT_TRUE(game.IfAllDifferencesFindedInCurrentRoundAndLevel());
    EXPECT_TRUE(game.IfEndCurrentRoundAndCurrentLevel());
    game.currentRound = -1;
    EXPECT_EQ(game.GetCurrentRound(), nullptr);

    // A level with no differences has nothing left to find, so it counts as complete.
    Level empty(0, 0, {});
    Round round(0, {empty}, {});
    Game noDifferences(0, 0, {}, {round});
    EXPECT_TRUE(noDifferences.IfAllDifferencesFindedInCurrentRoundAndLevel());
}

TEST_F(GameRecordTest, FindingMarksRecordsAndAnnounces) {
    Game game = MatchCopy();
    game.owner = {"bot-1", 0};
    // findedTime is measured from this start, so it has to be set before the clock moves.
    for (auto& d : game.rounds[0].levels[0].differences) d.SetStartTime();
    std::vector<std::pair<std::string, int>> heard;
    const Subscription recorder(*App::Instance().eventsManager, EventsManager::FIND_DIFFERENCE,
                                [&](const Payload* data) {
                                    // A failed ASSERT here leaves just the handler, not the test;
                                    // the comparison of heard further down would then fail as
                                    // well. The fallbacks "" and -1 make a missing field visible
                                    // there.
                                    ASSERT_NE(data, nullptr);
                                    heard.emplace_back(data->GetString("uuid").value_or(""),
                                                       data->GetInt("id").value_or(-1));
                                });

    // Times are whole seconds, rounded down: 12.6 gives 12, and 3 more seconds make 15.6, which
    // gives 15.
    clock_->Advance(12.6);
    game.SetDifferenceFindedInCurrentRoundAndLevel(2);
    clock_->Advance(3);
    game.SetDifferenceFindedInCurrentRoundAndLevel(0);
    game.SetDifferenceFindedInCurrentRoundAndLevel(9);  // not in the level: nothing
    const Level& level = game.rounds[0].levels[0];
    // passedOrder keeps the order of finding, not of ids, and the unknown id 9 leaves no trace in
    // it or in the events.
    EXPECT_EQ(level.passedOrder, (std::vector<int>{2, 0}));
    EXPECT_TRUE(level.differences[2].finded);
    EXPECT_EQ(level.differences[2].findedTime, 12);
    EXPECT_EQ(level.differences[0].findedTime, 15);
    EXPECT_FALSE(level.differences[1].finded);
    EXPECT_EQ(level.GetPassedDifferences().size(), 2u);
    EXPECT_EQ(game.rounds[0].GetPassedDifferencesCount(), 2);
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, int>>{{"bot-1", 2}, {"bot-1", 0}}));

    // Round and level are looked up by id: a broken id makes finds be ignored.
    game.rounds[0].levels[0].id = 7;
    game.SetDifferenceFindedInCurrentRoundAndLevel(1);
    EXPECT_FALSE(game.rounds[0].levels[0].differences[1].finded);
    EXPECT_EQ(heard.size(), 2u);

    // With the id restored, finding 1 and 3 after 2 and 0 completes the four differences of the
    // level.
    game.rounds[0].levels[0].id = 0;
    for (int id : {1, 3}) game.SetDifferenceFindedInCurrentRoundAndLevel(id);
    EXPECT_TRUE(game.IfAllDifferencesFindedInCurrentRoundAndLevel());
}

TEST_F(GameRecordTest, FrozenActionsFireOnce) {
    // Two opponent freezes share position 3, to show that clearing takes one action at a time.
    Round round(0, {},
                {{FrozenAction::Type::opponent, 3},
                 {FrozenAction::Type::opponent, 3},
                 {FrozenAction::Type::player, 5}});
    EXPECT_TRUE(round.IfHasFrozenActionFor(3, FrozenAction::Type::opponent));
    EXPECT_FALSE(round.IfHasFrozenActionFor(3, FrozenAction::Type::player));
    // Clears the first match and sets it back to unscheduled; the second stays at 3 until the next
    // call. Two freezes at the same position thus need two clears.
    round.ClearFrozenAction(3, FrozenAction::Type::opponent);
    EXPECT_EQ(round.actions[0].position, FrozenAction::kUnscheduled);
    EXPECT_EQ(round.actions[1].position, 3);
    round.ClearFrozenAction(3, FrozenAction::Type::opponent);
    EXPECT_FALSE(round.IfHasFrozenActionFor(3, FrozenAction::Type::opponent));
    EXPECT_TRUE(round.IfHasFrozenActionFor(5, FrozenAction::Type::player));
}

TEST_F(GameRecordTest, SetDifficultyMapsEveryValue) {
    using D = GameDifference::Difficulty;
    // Just 0 and 1 have their own meaning; other values, negative ones included, fall to Hard.
    const std::pair<int, D> cases[] = {
        {0, D::Easy}, {1, D::Meddium}, {2, D::Hard}, {7, D::Hard}, {-1, D::Hard}};
    for (const auto& [value, expected] : cases) {
        GameDifference d(0);
        d.SetDifficulty(value);
        EXPECT_EQ(d.difficulty, expected) << value;
    }
}

TEST_F(GameRecordTest, RessetTakesTimeAndTheProfilesStock) {
    App& app = App::Instance();
    // start_time is the app's time plus this offset: 1000 + 500 = 1500.
    app.deltaTime = 500;
    app.user->boosters = Boosters(2, 0, 5);
    Statistics stats;
    stats.freeze_count = 2;
    stats.miss_difference_count = 3;
    stats.booster_usage = BoosterUsage(1, 1, 1);
    // Despite its name, Resset takes the start time and the booster stock from the profile but
    // leaves the counters alone. Code that needs zeroed counters has to start from a new
    // Statistics, as Clone's result does.
    stats.Resset();
    EXPECT_EQ(stats.start_time, 1500);
    EXPECT_EQ(stats.booster_init, BoosterUsage(2, 0, 5));
    EXPECT_EQ(stats.freeze_count, 2);
    EXPECT_EQ(stats.miss_difference_count, 3);
    EXPECT_EQ(stats.booster_usage, BoosterUsage(1, 1, 1));
}

}  // namespace
}  // namespace twinsight
