// The studio's catalogue read with the game's own records, and its archives
// laid out where the game's level reader looks.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "ArchiveReader.h"
#include "CatalogueBuilder.h"
#include "StudioFixture.h"
#include "match/Game.h"
#include "match/LevelDataFile.h"

namespace twinsight::studio {
namespace {

TEST(CatalogueRecords, EveryGameParsesAndCanStartAMatch) {
    auto doc =
        nlohmann::json::parse(testing::ReadText(testing::SmallBuild() / "db" / "config.json"));
    const auto& tree = doc["games_v1"]["default"];
    int expectedId = 0;
    // The JSON object is walked in text order of its keys. Zero padding makes that the numeric
    // order too, so the ids must count up from 0 without a gap.
    for (auto& [key, value] : tree.items()) {
        twinsight::Game game(value);
        SCOPED_TRACE(key);
        EXPECT_EQ(game.id, expectedId++);
        ASSERT_FALSE(game.rounds.empty());
        ASSERT_EQ(game.sets_handicap.size(), 2u);
        // The first level of the first round stands for the whole game. There must be at least as
        // many rounds as opponents, since each round eliminates one.
        size_t opponents = game.rounds[0].levels.at(0).opponents.size();
        EXPECT_GE(game.rounds.size(), opponents);
        int players = 0, bots = 0;
        for (size_t r = 0; r < game.rounds.size(); ++r) {
            EXPECT_EQ(game.rounds[r].id, static_cast<int>(r));
            ASSERT_FALSE(game.rounds[r].levels.empty());
            for (size_t l = 0; l < game.rounds[r].levels.size(); ++l) {
                EXPECT_EQ(game.rounds[r].levels[l].id, static_cast<int>(l));
                EXPECT_GE(game.rounds[r].levels[l].dif, 3);
            }
            for (auto& a : game.rounds[r].actions) {
                // Freezes come out of the catalogue without a position; a fixed one here would
                // mean that the record had already been scheduled.
                EXPECT_EQ(a.position, FrozenAction::kUnscheduled);
                (a.type == FrozenAction::Type::player ? players : bots)++;
            }
        }
        if (game.id < 20) {
            EXPECT_EQ(players + bots, 0);
        }
        if (game.id == 0) {
            EXPECT_EQ(opponents, 1u);
            EXPECT_EQ(game.rounds.size(), 1u);
            EXPECT_EQ(game.rounds[0].levels.size(), 2u);
        }
    }
    // The counter was raised after each game, so it now equals the number of games.
    EXPECT_GE(expectedId, 60);
}

// A perfect game (every difference found at once) scores with the game's
// own rules between 900 and 1000 points: three stars are within reach of
// every game, and no game's points run past the scale.
TEST(CatalogueRecords, APerfectGameScoresThreeStarsAndAtMostAThousand) {
    auto doc =
        nlohmann::json::parse(testing::ReadText(testing::SmallBuild() / "db" / "config.json"));
    for (auto& [key, value] : doc["games_v1"]["default"].items()) {
        SCOPED_TRACE(key);
        twinsight::Game game(value);
        // Has to run before the loop below, which marks the entries of each level's differences
        // list.
        game.FillDifferencesOnStart();
        for (auto& round : game.rounds)
            for (auto& level : round.levels)
                for (auto& difference : level.differences) {
                    difference.finded = true;
                    difference.findedTime = 0;
                    // Finding a difference takes both the flags and an entry in passedOrder; here
                    // they are passed in list order, all at time 0.
                    level.passedOrder.push_back(difference.id);
                }
        // The result is a fraction of the full score, so 0.9 becomes 900 points. The upper bound
        // leaves half a point for float rounding.
        const float points = game.CalculatePoints() * 1000.0f;
        EXPECT_GE(points, 900.0f);
        EXPECT_LE(points, 1000.5f);
        // 2.5 is the lowest value that rounds to three stars.
        EXPECT_GE(game.CalculateStars(), 2.5);
    }
}

TEST(CatalogueRecords, ArchivesHoldEveryLevelWhereTheGameReadsIt) {
    auto doc =
        nlohmann::json::parse(testing::ReadText(testing::SmallBuild() / "db" / "config.json"));
    for (int id = 0; id <= 2; ++id) {
        char key[32];
        // Rebuilds the padded catalogue key, so id 2 gives game_00002.
        std::snprintf(key, sizeof key, "game_%05d", id);
        twinsight::Game game(doc["games_v1"]["default"][key]);
        for (int set = 0; set < static_cast<int>(game.sets_handicap.size()); ++set) {
            // Must be set before the paths are built: version() and LevelDataFile get only the
            // game, so this field is how they learn which set is meant.
            game.currentSet = set;
            ArchiveReader zip;
            std::string error;
            auto archive = testing::SmallBuild() / "storage" /
                           CatalogueBuilder::ArchivePath(game.id, set, game.version());
            ASSERT_TRUE(zip.Open(archive, error)) << error;
            std::set<std::string> names;
            for (auto& n : zip.Names()) names.insert(n);
            // The archive is extracted into the game's set folder.
            std::string folder = LevelDataFile::Folder(game) + "/";
            for (size_t r = 0; r < game.rounds.size(); ++r)
                for (auto& level : game.rounds[r].levels) {
                    std::string data =
                        LevelDataFile::RelativePath(game, static_cast<int>(r), level.id);
                    // A search from position 0 is a test for a prefix. What follows the set folder
                    // is the name the file must have inside the archive.
                    ASSERT_EQ(data.rfind(folder, 0), 0u) << data;
                    std::string inside = data.substr(folder.size());
                    EXPECT_TRUE(names.count(inside)) << inside;
                    // Cutting off "data.json" leaves the level's folder with its slash, where both
                    // pictures must lie beside the data.
                    std::string dir =
                        inside.substr(0, inside.size() - std::string("data.json").size());
                    EXPECT_TRUE(names.count(dir + "1.jpg") && names.count(dir + "2.jpg")) << dir;
                    std::vector<uint8_t> bytes;
                    ASSERT_TRUE(zip.Read(inside, bytes, error));
                    auto parsed = nlohmann::json::parse(std::string(bytes.begin(), bytes.end()));
                    // Ties the two sources together: the catalogue's difference count must equal
                    // the number of entries in the archived level.
                    EXPECT_EQ(parsed["differences"].size(), static_cast<size_t>(level.dif));
                }
        }
    }
}

}  // namespace
}  // namespace twinsight::studio
