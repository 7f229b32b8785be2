/*
 * Turns a round record into levels and unscheduled freezes, then answers lookups on them while the
 * match runs. Parsing is lenient: a malformed part is dropped or capped and the rest is kept.
 * Freezes start without a position; once one is assigned, IfHasFrozenActionFor tests for it and
 * ClearFrozenAction takes it back.
 */
#include "match/Round.h"

#include <string>

#include "core/Utils.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {

// More scheduled freezes of one type than any round has finds is a broken
// record; the bound keeps such a record from exhausting memory.
constexpr std::int32_t kMaxActionsPerType = 1000;

}  // namespace

Round::Round(const nlohmann::json& data, std::string_view where) {
    if (!data.is_object()) {
        Log::Warn(std::string(where) + ": not an object (" + data.type_name() +
                  "); taken as empty");
        return;
    }
    id = Utils::GetValueInt(data, "id", 0);
    if (const nlohmann::json* list = Utils::FindList(data, "levels", where)) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string levelWhere = std::string(where) + " level " + std::to_string(i);
            if (!(*list)[i].is_object()) {
                Log::Warn(levelWhere + ": not an object; skipped");
                continue;
            }
            // A skipped entry leaves no gap: if entry 1 of 3 is malformed, entry 2 lands at index
            // 1 of levels, while log lines keep the source index.
            levels.emplace_back((*list)[i], levelWhere);
        }
    }
    const nlohmann::json* actionsData = Utils::GetValueDict(data, "actions");
    if (actionsData == nullptr) return;
    const nlohmann::json* frozenData = Utils::GetValueDict(*actionsData, "frozen");
    if (frozenData == nullptr) return;
    for (const auto& [name, countValue] : frozenData->items()) {
        const auto type = Utils::ParseEnum(name, FrozenAction::Type::none);
        // The fallback value doubles as the marker for an unknown name, so a key that parses to
        // none adds nothing either.
        if (type == FrozenAction::Type::none) continue;
        std::int32_t count = Utils::GetValueInt(*frozenData, name, 0);
        if (count > kMaxActionsPerType) {
            Log::Warn(std::string(where) + ": " + std::to_string(count) + " \"" + name +
                      "\" freezes; only " + std::to_string(kMaxActionsPerType) + " kept");
            count = kMaxActionsPerType;
        }
        // A zero or negative count adds nothing; a count of 3 appends three separate actions, each
        // able to get its own position.
        for (std::int32_t i = 0; i < count; ++i)
            actions.emplace_back(type, FrozenAction::kUnscheduled);
    }
}

Round Round::Clone() const {
    std::vector<Level> levelCopies;
    levelCopies.reserve(levels.size());
    for (const auto& level : levels) levelCopies.push_back(level.Clone());
    std::vector<FrozenAction> actionCopies;
    actionCopies.reserve(actions.size());
    for (const auto& action : actions) actionCopies.push_back(action.Clone());
    return Round(id, std::move(levelCopies), std::move(actionCopies));
}

// Searches by id rather than index. The pointer refers into the levels vector, so adding or
// removing levels can invalidate it.
Level* Round::GetLevel(std::int32_t levelId) {
    for (auto& level : levels) {
        if (level.id == levelId) return &level;
    }
    return nullptr;
}

const Level* Round::GetLevel(std::int32_t levelId) const {
    // Casting const away is sound because the other overload only reads, and the result becomes
    // const again on return.
    return const_cast<Round*>(this)->GetLevel(levelId);
}

std::int32_t Round::GetPassedDifferencesCount() const {
    std::int32_t count = 0;
    for (const auto& level : levels) count += level.GetPassedDifferencesCount();
    return count;
}

bool Round::IfHasFrozenActionFor(std::int32_t position, FrozenAction::Type type) const {
    for (const auto& action : actions) {
        if (action.type == type && action.position == position) return true;
    }
    return false;
}

// Only the first match is cleared and it stays in the list. With two actions of one type at
// position 4, one call leaves the second still scheduled there.
void Round::ClearFrozenAction(std::int32_t position, FrozenAction::Type type) {
    for (auto& action : actions) {
        if (action.type == type && action.position == position) {
            action.position = FrozenAction::kUnscheduled;
            return;
        }
    }
}

}  // namespace twinsight
