// Setting up a participant's match copy of a game: its differences and
// scoring weights at the match start (Game::FillDifferencesOnStart), and
// the start time and difficulty of every difference of the current round at
// each round start (Game::SetStartTimeAndDifficultyForCurrentRound).
#include <algorithm>
#include <string>

#include "content/LevelData.h"
#include "core/Utils.h"
#include "match/Game.h"
#include "match/LevelDataFile.h"
#include "platform/services/Log.h"

namespace twinsight {

void Game::FillDifferencesOnStart() {
    for (Round& round : rounds) {
        for (Level& level : round.levels) {
            for (std::int32_t i = 0; i < level.dif; ++i) level.differences.emplace_back(i);
        }
    }
    // The weights follow the first round and level (the current ones after a
    // clone); a game whose rounds match them in size sums to 1.0 when perfect.
    const float r = static_cast<float>(rounds.size());
    const Round* current = GetCurrentRound();
    const float l = current != nullptr ? static_cast<float>(current->levels.size()) : 0.0f;
    const Level* level = GetCurrentLevel();
    const float d = level != nullptr ? static_cast<float>(level->differences.size()) : 0.0f;
    for (Round& round : rounds) {
        round.priceForOneDifference = 0.8f / (r * l * d);
        round.roundCoefficient = 1.0f / r;
        for (Level& each : round.levels)
            each.levelCoefficient = 1.0f / static_cast<float>(round.levels.size());
    }
}

void Game::SetStartTimeAndDifficultyForCurrentRound() {
    Round* round = GetCurrentRound();
    if (round == nullptr) return;
    for (Level& level : round->levels) {
        const std::filesystem::path path = LevelDataFile::FullPath(*this, currentRound, level.id);
        std::string error;
        const auto data = LevelData::Read(path, error);
        if (!data) {
            std::string shown = path.string();
            std::replace(shown.begin(), shown.end(), '/', '\\');
            Log::Warn("Failed To Load Data from: " + shown);
            Log::Warn("Error: " + error);
            continue;
        }
        const nlohmann::json list = Utils::GetValueList(*data, "differences");
        for (const auto& entry : list) {
            if (!entry.is_object()) continue;
            // The file rules read a missing key as 0: an entry without "id"
            // is difference 0.
            GameDifference* difference = level.GetDifference(Utils::GetValueInt(entry, "id", 0));
            if (difference == nullptr) continue;
            difference->SetStartTime();
            difference->SetDifficulty(Utils::GetValueInt(entry, "difficulty", 0));
        }
    }
}

}  // namespace twinsight
