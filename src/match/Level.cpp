/*
 * Builds a level from its catalogue JSON, copies it for a match and looks up its differences.
 * Input that is not an object, or a negative count, is logged and replaced by defaults. The
 * differences list stays empty until the match setup fills it, so before that a lookup gives null
 * and the count is 0.
 */
#include "match/Level.h"

#include <string>

#include "core/Utils.h"
#include "platform/services/Log.h"

namespace twinsight {

Level::Level(const nlohmann::json& data, std::string_view where) {
    if (!data.is_object()) {
        Log::Warn(std::string(where) + ": not an object (" + data.type_name() +
                  "); taken as empty");
        return;
    }
    id = Utils::GetValueInt(data, "id", 0);
    dif = Utils::GetValueInt(data, "dif", 0);
    if (dif < 0) {
        Log::Warn(std::string(where) + ": \"dif\" is negative (" + std::to_string(dif) +
                  "); taken as 0");
        // dif bounds the loop that creates the differences and is a factor in the number of freeze
        // positions, so it is kept at 0 or above.
        dif = 0;
    }
    if (const nlohmann::json* list = Utils::FindList(data, "opponents", where)) {
        for (const auto& entry : *list) opponents.emplace_back(entry);
    }
}

Level Level::Clone() const {
    return Level(id, dif, opponents);
}

GameDifference* Level::GetDifference(std::int32_t differenceId) {
    for (auto& difference : differences) {
        // The result points into the differences vector, so it stays valid only until that vector
        // grows or is destroyed.
        if (difference.id == differenceId) return &difference;
    }
    return nullptr;
}

const GameDifference* Level::GetDifference(std::int32_t differenceId) const {
    return const_cast<Level*>(this)->GetDifference(differenceId);
}

std::vector<const GameDifference*> Level::GetPassedDifferences() const {
    std::vector<const GameDifference*> passed;
    for (const auto& difference : differences) {
        if (difference.finded) passed.push_back(&difference);
    }
    return passed;
}

std::int32_t Level::GetPassedDifferencesCount() const {
    std::int32_t count = 0;
    for (const auto& difference : differences) count += difference.finded ? 1 : 0;
    return count;
}

}  // namespace twinsight
