#include "CatalogueBuilder.h"

#include <algorithm>
#include <cstdio>

namespace twinsight::studio {

int GamePlan::LevelCount() const {
    int n = 0;
    for (auto& r : rounds) n += static_cast<int>(r.differences.size());
    return n;
}

std::vector<GamePlan> CatalogueBuilder::Games() {
    std::vector<GamePlan> games;
    const int total = kGamesPerIsland * kIslands;
    for (int g = 0; g < total; ++g) {
        GamePlan plan;
        plan.id = g;
        plan.sets = {{"day_1", 1.0, false}, {"dusk_1", 0.85, true}};
        if (g == 0) {
            plan.opponents = 1;
            plan.rounds = {{{3, 3}, 0, 0}};
            plan.ease = 1.0;
            games.push_back(plan);
            continue;
        }
        int island = g / kGamesPerIsland;
        plan.opponents = std::min(4, 1 + (g + 4) / 12);
        // A match ends when the last opponent is out, one each round: a round
        // beyond that would never be played, and its share of the points
        // with it (those games could never reach three stars).
        const int rounds = plan.opponents;
        // Archives stay small and matches short: at most eight levels. Every
        // round has as many levels as the first and no level more
        // differences than the first one: the scoring prices a difference
        // by the first round and level, so a perfect game then scores
        // between 900 and 1000 points (three stars) and never more.
        const int levels = std::clamp(1 + g % 3, 1, std::max(1, 8 / rounds));
        const int first = std::clamp(3 + g / 12 + g % 2, 3, 7);
        for (int r = 0; r < rounds; ++r) {
            GamePlan::Round round;
            for (int l = 0; l < levels; ++l)
                round.differences.push_back(first > 3 && (r + l) % 3 == 2 ? first - 1 : first);
            if (island >= 2 && (r + g) % 2 == 0) {
                round.playerFreezes = 1;
                round.opponentFreezes = island >= 4 ? 2 : 1;
            }
            plan.rounds.push_back(round);
        }
        plan.ease = std::max(0.0, 0.85 - g / 45.0);
        games.push_back(plan);
    }
    return games;
}

std::vector<IslandPlan> CatalogueBuilder::Islands() {
    // Each island its own sky (top colour first); the family runs from sky
    // blue to lime.
    static const char* colours[kIslands][2] = {{"#55A9FF", "#C3FF74"}, {"#2EC4B6", "#FFF3B0"},
                                               {"#FF9F68", "#FFE29A"}, {"#7B6CF6", "#F8B4FF"},
                                               {"#1B4E9B", "#8FD3FF"}, {"#3FA34D", "#D4F48B"}};
    std::vector<IslandPlan> islands;
    // Colours are listed top first but IslandPlan takes the bottom one first, hence index 1 before
    // 0.
    for (int i = 0; i < kIslands; ++i)
        islands.push_back({i, kGamesPerIsland, colours[i][1], colours[i][0]});
    return islands;
}

nlohmann::json CatalogueBuilder::GamesTree(const std::vector<GamePlan>& games) {
    nlohmann::json tree = nlohmann::json::object();
    for (const GamePlan& g : games) {
        nlohmann::json rounds = nlohmann::json::array();
        for (size_t r = 0; r < g.rounds.size(); ++r) {
            nlohmann::json levels = nlohmann::json::array();
            for (size_t l = 0; l < g.rounds[r].differences.size(); ++l) {
                nlohmann::json opponents = nlohmann::json::array();
                // Later opponents and later games are harder: the four in game 32 get 0.62, 0.72,
                // 0.82 and 0.92.
                for (int o = 0; o < g.opponents; ++o)
                    opponents.push_back(
                        {{"difficulty", std::min(1.0, 0.3 + 0.1 * o + 0.01 * g.id)}});
                levels.push_back(
                    {{"id", l}, {"dif", g.rounds[r].differences[l]}, {"opponents", opponents}});
            }
            nlohmann::json round = {{"id", r}, {"levels", levels}};
            // Zero counts are left out, and a round without freezes has no "actions" key at all.
            nlohmann::json frozen = nlohmann::json::object();
            if (g.rounds[r].playerFreezes) frozen["player"] = g.rounds[r].playerFreezes;
            if (g.rounds[r].opponentFreezes) frozen["opponent"] = g.rounds[r].opponentFreezes;
            if (!frozen.empty()) round["actions"] = {{"frozen", frozen}};
            rounds.push_back(round);
        }
        nlohmann::json sets = nlohmann::json::array();
        for (auto& s : g.sets) sets.push_back({{"handicap", s.handicap}, {"id", s.version}});
        char key[32];
        // Zero padding makes the alphabetical order of the keys match the numeric order.
        std::snprintf(key, sizeof key, "game_%05d", g.id);
        tree[key] = {
            {"id", g.id}, {"type", g.id == 0 ? 1 : 0}, {"rounds", rounds}, {"sets_handicap", sets}};
    }
    return tree;
}

nlohmann::json CatalogueBuilder::IslandsTree(const std::vector<IslandPlan>& islands) {
    nlohmann::json tree = nlohmann::json::object();
    for (auto& i : islands) {
        char key[32];
        std::snprintf(key, sizeof key, "island_%02d", i.id);
        tree[key] = {{"id", i.id},
                     {"levels", i.levels},
                     {"gradient", {{"bottom", i.bottom}, {"top", i.top}}}};
    }
    return tree;
}

// Game 7, set 1 and version "dusk_1" give "levels_1/default/level_00007/set_1/dusk_1.zip". The
// version is appended outside the buffer, so its length is not bound by it.
std::string CatalogueBuilder::ArchivePath(int game, int set, const std::string& version) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "levels_1/default/level_%05d/set_%d/", game, set);
    return buf + version + ".zip";
}

}  // namespace twinsight::studio
