/*
 * Loads one time per difficulty from JSON, with the built-in values as fallbacks, and picks one of
 * them on request.
 */
#include "content/DifTime.h"

#include "content/ConfigValue.h"

namespace twinsight {

DifTime::DifTime(const nlohmann::json& data) {
    easy = ConfigValue::Float(data, "easy", easy);
    medium = ConfigValue::Float(data, "medium", medium);
    hard = ConfigValue::Float(data, "hard", hard);
}

float DifTime::GetTime(GameDifference::Difficulty difficulty) const {
    switch (difficulty) {
        case GameDifference::Difficulty::Hard:
            return hard;
        case GameDifference::Difficulty::Meddium:
            return medium;
        // Easy shares this branch with values outside the enumerators named above, so each input
        // gets a time.
        default:
            return easy;
    }
}

}  // namespace twinsight
