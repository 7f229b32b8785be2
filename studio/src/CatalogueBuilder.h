#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace twinsight::studio {

// The plan of one game: what the catalogue says about it and what the
// level painter needs to make its archives.
struct GamePlan {
    struct Round {
        std::vector<int> differences;  // per level
        int playerFreezes = 0, opponentFreezes = 0;
    };
    struct Set {
        std::string version;
        double handicap = 1;
        bool dusk = false;
    };
    int id = 0;
    int opponents = 1;
    std::vector<Round> rounds;
    std::vector<Set> sets;
    double ease = 0.5;  // how bold the changes are, 1 in the tutorial

    int LevelCount() const;
};

struct IslandPlan {
    int id = 0, levels = 10;
    std::string bottom, top;
};

// CatalogueBuilder designs the progression: game 0 is the tutorial (one
// round of two levels against one opponent); later games grow in
// opponents (up to four), rounds (never fewer than opponents), levels per
// round and differences per level, with scheduled freezes from the third
// island (island 2) on, and two content versions each. It writes the
// "games_v1"/"default" and "islands_v2" trees.
class CatalogueBuilder {
  public:
    static constexpr int kGamesPerIsland = 10;
    static constexpr int kIslands = 6;

    static std::vector<GamePlan> Games();
    static std::vector<IslandPlan> Islands();
    static nlohmann::json GamesTree(const std::vector<GamePlan>& games);
    static nlohmann::json IslandsTree(const std::vector<IslandPlan>& islands);
    // The storage path of one game's archive of one set.
    static std::string ArchivePath(int game, int set, const std::string& version);
};

}  // namespace twinsight::studio
