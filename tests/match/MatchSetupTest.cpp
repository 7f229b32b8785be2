/*
 * Checks how MatchSetup turns a catalogue game, a play count and a roster into the participant
 * list: the picked bots first, the player last, each with a game of their own that has its set,
 * owner and freezes filled in. Most tests go through CreateParticipants; the last two clone a game
 * and run single setup steps on it, placing freezes and reading difficulties from a level data
 * file. Where picks or positions may vary, a test repeats the setup and checks rules that hold for
 * every outcome.
 */
#include <algorithm>
#include <fstream>
#include <set>

#include "MatchFixture.h"
#include "match/GameOpponent.h"
#include "match/LevelDataFile.h"
#include "match/MatchSetup.h"
#include "platform/services/Log.h"
#include "support/TempDir.h"

namespace twinsight::testing {
namespace {

class MatchSetupTest : public MatchFixture {
  protected:
    // The uuids run from "bot-0" to "bot-(n-1)" in list order, which lets a test tell from a uuid
    // where an entry stood.
    static std::vector<OpponentJson> Roster(int n) {
        std::vector<OpponentJson> roster;
        for (int i = 0; i < n; ++i) {
            OpponentJson entry;
            entry.uuid = "bot-" + std::to_string(i);
            entry.name = "Bot " + std::to_string(i);
            entry.img = "users_images/default*bot" + std::to_string(i) + ".jpg";
            roster.push_back(entry);
        }
        return roster;
    }
    static GameOpponent Player() {
        return GameOpponent("users_images/default*me.jpg", "Me", kPlayer);
    }
};

TEST_F(MatchSetupTest, SetFollowsPlayCount) {
    const Game game = MakeGame(4, 1, 1, 3, 1, nlohmann::json::object(), 3);
    // The play count wraps around the game's 3 sets: 5 leaves remainder 2, 6 leaves 0 and starts
    // over.
    EXPECT_EQ(MatchSetup::ChooseSet(game, 5), 2);
    EXPECT_EQ(MatchSetup::ChooseSet(game, 6), 0);
    auto roster = Roster(3);
    const auto participants = MatchSetup::CreateParticipants(game, 5, roster, "", Player());
    // The roster offers 3 bots, but the game asks for one opponent, so one bot and the player take
    // part.
    ASSERT_EQ(participants.size(), 2u);
    for (const auto& p : participants) {
        EXPECT_EQ(p->game->currentSet, 2);
        EXPECT_EQ(p->game->version(), "v2");
    }
}

TEST_F(MatchSetupTest, TutorialAlwaysMeetsFirstRosterEntry) {
    // Game id 0 is the tutorial. It is made with three opponents, yet only one bot may join.
    const Game tutorial = MakeGame(0, 1, 2, 3, 3);
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Built anew for each attempt, so an order left behind by one setup cannot influence the
        // next.
        auto roster = Roster(6);
        const auto participants =
            MatchSetup::CreateParticipants(tutorial, attempt, roster, "", Player());
        ASSERT_EQ(participants.size(), 2u);
        EXPECT_EQ(participants[0]->uuid, "bot-0");
        EXPECT_EQ(participants[1]->uuid, kPlayer);
        EXPECT_EQ(roster[0].uuid, "bot-0") << "the tutorial does not reorder the roster";
    }
}

TEST_F(MatchSetupTest, ReservedEntryIsNeverPicked) {
    // The game needs 5 bots and the roster has 6 entries, one of them reserved. The other five
    // must therefore all be picked, whatever the order, and the names can be compared as a set.
    const Game game = MakeGame(7, 5, 1, 3, 5);
    for (int attempt = 0; attempt < 10; ++attempt) {
        auto roster = Roster(6);
        const auto participants =
            MatchSetup::CreateParticipants(game, 0, roster, "bot-3", Player());
        ASSERT_EQ(participants.size(), 6u);
        std::set<std::string> bots;
        for (std::size_t k = 0; k < 5; ++k) {
            bots.insert(participants[k]->uuid);
            // A bot's owner pairs its uuid with its index in the list; the player's index is -1.
            EXPECT_EQ(participants[k]->game->owner,
                      Game::Owner(participants[k]->uuid, static_cast<int>(k)));
            // Setup alone leaves the bot driver unset; MatchFlowTest reads it only after
            // StartMatch.
            EXPECT_EQ(participants[k]->bot, nullptr);
        }
        EXPECT_EQ(bots, (std::set<std::string>{"bot-0", "bot-1", "bot-2", "bot-4", "bot-5"}));
        EXPECT_EQ(participants.back()->game->owner, Game::Owner(kPlayer, -1));
    }
}

TEST_F(MatchSetupTest, ShortRosterGivesFewerBots) {
    const Game game = MakeGame(7, 3, 1, 3, 3);
    auto roster = Roster(2);
    roster[0].uuid = "reserved";
    // Three bots are wanted, but of the two entries one is reserved: one bot plus the player makes
    // 2.
    EXPECT_EQ(MatchSetup::CreateParticipants(game, 0, roster, "reserved", Player()).size(), 2u);
}

TEST_F(MatchSetupTest, UnplayableGamesAreRefused) {
    struct Case {
        const char* name;
        nlohmann::json record;
    };
    // Each record breaks one need: a set for the play count to choose, a round to play, a level
    // inside the round. The refusal shows as an empty list, and WhyNotPlayable gives a non-empty
    // reason for the same record.
    const std::vector<Case> cases = {
        {"no handicap set",
         {{"id", 9}, {"rounds", {{{"id", 0}, {"levels", {{{"id", 0}, {"dif", 3}}}}}}}}},
        {"no rounds", {{"id", 9}, {"sets_handicap", {{{"id", "a"}}}}}},
        {"no levels", {{"id", 9}, {"rounds", {{{"id", 0}}}}, {"sets_handicap", {{{"id", "a"}}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto roster = Roster(3);
        EXPECT_TRUE(
            MatchSetup::CreateParticipants(Game(c.record), 4, roster, "", Player()).empty());
        EXPECT_FALSE(MatchSetup::WhyNotPlayable(Game(c.record)).empty());
    }
}

TEST_F(MatchSetupTest, FreezesGetDistinctPositionsBeforeTheLastFind) {
    // Rounds of 2 levels x 4 differences: 8 finds, positions 0..6 allowed.
    const Game game = MakeGame(5, 2, 2, 4, 2, {{"opponent", 3}, {"player", 1}});
    for (int attempt = 0; attempt < 20; ++attempt) {
        auto roster = Roster(4);
        const auto participants = MatchSetup::CreateParticipants(game, 0, roster, "", Player());
        ASSERT_EQ(participants.size(), 3u);
        for (const auto& participant : participants) {
            const bool isPlayer = participant->uuid == kPlayer;
            for (const Round& round : participant->game->rounds) {
                std::set<int> active;
                for (const FrozenAction& action : round.actions) {
                    // Each participant's game carries the freezes of both kinds, but only those of
                    // its own kind get a position: three for a bot, one for the player.
                    const bool own = action.type == (isPlayer ? FrozenAction::Type::player
                                                              : FrozenAction::Type::opponent);
                    if (!own) {
                        EXPECT_EQ(action.position, FrozenAction::kUnscheduled);
                        continue;
                    }
                    EXPECT_GE(action.position, 0);
                    EXPECT_LE(action.position, 6);
                    active.insert(action.position);
                }
                // Two freezes on the same position would collapse in the set, so its size proves
                // that the positions differ.
                EXPECT_EQ(active.size(), isPlayer ? 1u : 3u);
            }
        }
    }
}

TEST_F(MatchSetupTest, MoreFreezesThanFindsKeepsTheRestUnscheduled) {
    // One level of 3 differences: positions 0 and 1 only.
    Game game = MakeGame(5, 1, 1, 3, 1, {{"opponent", 4}}).Clone();
    game.FillDifferencesOnStart();
    // Four freezes compete for two positions, because the last of the three finds may not carry
    // one. The two left over must stay unscheduled rather than share a position.
    MatchSetup::PlaceFreezes(game, FrozenAction::Type::opponent);
    std::vector<int> positions;
    for (const auto& action : game.rounds[0].actions) positions.push_back(action.position);
    // The expected list relies on kUnscheduled sorting ahead of position 0.
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(positions,
              (std::vector<int>{FrozenAction::kUnscheduled, FrozenAction::kUnscheduled, 0, 1}));
}

TEST_F(MatchSetupTest, RoundStartReadsDifficultiesFromLevelData) {
    TempDir data;
    LevelDataFile::SetDataFolder(data.path());
    Game game = MakeGame(7, 1, 2, 3, 1, nlohmann::json::object(), 3).Clone();
    game.FillDifferencesOnStart();
    // The set has to be chosen before the path is asked for, since the path contains both the set
    // index and the set's version.
    game.currentSet = 2;
    const auto file = LevelDataFile::FullPath(game, 0, 0);
    // The id is padded to five digits and the set index is used as it is, while round and level
    // count from 1: round 0, level 0 becomes round_1/1.
    EXPECT_EQ(LevelDataFile::RelativePath(game, 0, 0), "levels/00007/set_2/v2/round_1/1/data.json");
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before the game reads it. Id 9 matches none of the level's three differences.
    std::ofstream(file)
        << R"({"id": 1, "differences": [{"difficulty": 1, "size": {"width": 0.1, "height": 0.1}},
                              {"id": 1, "difficulty": 7, "size": {"width": 0.1, "height": 0.1}},
                              {"id": 2, "difficulty": 0, "size": {"width": 0.1, "height": 0.1}},
                              {"id": 9, "difficulty": 2, "size": {"width": 0.1, "height": 0.1}}]})";
    clock->Advance(100);
    Log::Capture log;
    game.SetStartTimeAndDifficultyForCurrentRound();
    EXPECT_TRUE(log.Contains("Failed To Load Data from: "));
    // This is the second level, index 1, whose file was not written. The log spells the path with
    // backslashes, unlike RelativePath.
    EXPECT_TRUE(log.Contains("levels\\00007\\set_2\\v2\\round_1\\2\\data.json"));
    EXPECT_TRUE(log.Contains("Error: "));
    const Level& first = game.rounds[0].levels[0];
    // The entry without "id" is difference 0 (a missing key reads as 0).
    EXPECT_EQ(first.differences[0].difficulty, GameDifference::Difficulty::Meddium);
    // A difficulty of 7 in the file reads as Hard, while 1 gives Meddium and 0 gives Easy.
    EXPECT_EQ(first.differences[1].difficulty, GameDifference::Difficulty::Hard);
    EXPECT_EQ(first.differences[2].difficulty, GameDifference::Difficulty::Easy);
    EXPECT_EQ(first.differences[0].startTime, App::Instance().serverTime());
    // The second level has no data file: it keeps start time 0 and Easy.
    const Level& second = game.rounds[0].levels[1];
    EXPECT_EQ(second.differences[0].startTime, 0);
    EXPECT_EQ(second.differences[0].difficulty, GameDifference::Difficulty::Easy);
    // The data folder is a static setting and would stay in force for later tests in the same
    // process.
    LevelDataFile::SetDataFolder({});
}

}  // namespace
}  // namespace twinsight::testing
