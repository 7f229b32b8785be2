/*
 * Builds a game from its stored record, tracks the position within it and records finds. Loading
 * is lenient: malformed entries are logged and skipped, and the rest of the game is kept. The
 * position is held as plain numbers, so every accessor checks them and returns null or a fallback
 * when they point nowhere. A find goes through SetDifferenceFindedInCurrentRoundAndLevel, which
 * updates the level first and then announces it by event.
 */
#include "match/Game.h"

#include <string>

#include "core/App.h"
#include "core/EventsManager.h"
#include "core/Utils.h"
#include "platform/services/Log.h"

namespace twinsight {

Game::Game(const nlohmann::json& data) {
    if (!data.is_object()) {
        Log::Warn(std::string("games record: a game is not an object (") + data.type_name() +
                  "); taken as an empty game");
        return;
    }
    id = Utils::GetValueInt(data, "id", 0);
    type = Utils::GetValueInt(data, "type", 0);
    const std::string where = "games record: game " + std::to_string(id);
    if (const nlohmann::json* list = Utils::FindList(data, "rounds", where)) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            // Uses the position in the stored list, so a logged number matches the data even when
            // skipped entries have moved later rounds forward in rounds.
            const std::string roundWhere = where + " round " + std::to_string(i);
            if (!(*list)[i].is_object()) {
                Log::Warn(roundWhere + ": not an object; skipped");
                continue;
            }
            rounds.emplace_back((*list)[i], roundWhere);
        }
    }
    if (const nlohmann::json* list = Utils::FindList(data, "sets_handicap", where)) {
        for (const auto& entry : *list) {
            if (!entry.is_object()) {
                Log::Warn(where + ": a handicap set is not an object; skipped");
                continue;
            }
            sets_handicap.emplace_back(entry);
        }
    }
    if (rounds.empty()) Log::Warn(where + ": has no rounds");
    if (sets_handicap.empty()) Log::Warn(where + ": has no handicap sets");
}

// Passes on only id, type, sets and rounds; the owner and the current set, round and level are not
// carried over, so the caller has to set those it needs.
Game Game::Clone() const {
    std::vector<Set> setCopies;
    setCopies.reserve(sets_handicap.size());
    for (const auto& set : sets_handicap) setCopies.push_back(set.Clone());
    std::vector<Round> roundCopies;
    roundCopies.reserve(rounds.size());
    for (const auto& round : rounds) roundCopies.push_back(round.Clone());
    return Game(id, type, std::move(setCopies), std::move(roundCopies));
}

std::string Game::version() const {
    if (currentSet < 0 || static_cast<std::size_t>(currentSet) >= sets_handicap.size()) return "";
    return sets_handicap[static_cast<std::size_t>(currentSet)].id;
}

// Pads to five digits without counting the sign: 42 gives "00042", -7 gives "-00007", and 123456
// stays whole. Widening first lets even the lowest 32-bit value be negated.
std::string Game::formatedId() const {
    const long long value = id;
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

Round* Game::GetRound(std::int32_t roundId) {
    for (auto& round : rounds) {
        if (round.id == roundId) return &round;
    }
    return nullptr;
}

const Round* Game::GetRound(std::int32_t roundId) const {
    return const_cast<Game*>(this)->GetRound(roundId);
}

// Takes currentRound as a list index, whereas GetRound matches a round's id. Code that passes
// currentRound to GetRound reaches the same round only while ids equal list positions.
Round* Game::GetCurrentRound() {
    if (currentRound < 0 || static_cast<std::size_t>(currentRound) >= rounds.size()) return nullptr;
    return &rounds[static_cast<std::size_t>(currentRound)];
}

const Round* Game::GetCurrentRound() const {
    return const_cast<Game*>(this)->GetCurrentRound();
}

Level* Game::GetCurrentLevel() {
    Round* round = GetCurrentRound();
    if (round == nullptr || currentLevel < 0 ||
        static_cast<std::size_t>(currentLevel) >= round->levels.size())
        return nullptr;
    return &round->levels[static_cast<std::size_t>(currentLevel)];
}

const Level* Game::GetCurrentLevel() const {
    return const_cast<Game*>(this)->GetCurrentLevel();
}

// A missing level counts as complete, and so does a level without differences.
bool Game::IfAllDifferencesFindedInCurrentRoundAndLevel() const {
    const Level* level = GetCurrentLevel();
    if (level == nullptr) return true;
    for (const auto& difference : level->differences) {
        if (!difference.finded) return false;
    }
    return true;
}

bool Game::IfEndCurrentRoundAndCurrentLevel() const {
    const Round* round = GetCurrentRound();
    if (round == nullptr) return true;
    // Widened so that adding 1 cannot overflow. With two levels, currentLevel 0 gives next = 1 and
    // the round goes on; currentLevel 1 gives 2 and it ends.
    const long long next = static_cast<long long>(currentLevel) + 1;
    return next < 0 || next >= static_cast<long long>(round->levels.size());
}

void Game::SetDifferenceFindedInCurrentRoundAndLevel(std::int32_t differenceId) {
    Round* round = GetRound(currentRound);
    if (round == nullptr) return;
    Level* level = round->GetLevel(currentLevel);
    if (level == nullptr) return;
    GameDifference* difference = level->GetDifference(differenceId);
    if (difference == nullptr) return;
    // An unknown round, level or difference has returned by now, so it leaves no trace in
    // passedOrder and raises no event.
    level->passedOrder.push_back(difference->id);
    difference->SetFinded();
    const Payload payload{{"uuid", owner.first}, {"id", difference->id}};
    // Comes last so that listeners see the find already recorded. A listener may pause a bot,
    // which shuffles its level's differences in place, so the pointer must not be used after this
    // call.
    App::Instance().eventsManager->TriggerEvent(EventsManager::FIND_DIFFERENCE, payload);
}

}  // namespace twinsight
