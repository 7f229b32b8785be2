/*
 * Ranks participants by game points and applies the elimination rule to the caller's list. Rank
 * works on a separate list of shared pointers, and LastPlaced takes its final entry; neither
 * changes the input. Eliminate does change it, so MatchGoesOn gives the answer for the next round
 * only when called afterwards.
 */
#include "match/RoundRanking.h"

#include <algorithm>

#include "match/Game.h"
#include "match/GameOpponent.h"

namespace twinsight {

RoundRanking::Participants RoundRanking::Rank(const Participants& participants) {
    struct Entry {
        std::shared_ptr<GameOpponent> participant;
        float points;
    };
    std::vector<Entry> entries;
    // Points are computed once per participant here, so the sort compares fixed numbers.
    for (const auto& participant : participants) {
        if (!participant) continue;
        entries.push_back(
            {participant, participant->game ? participant->game->CalculatePoints() : 0.0f});
    }
    // Stability decides ties: points 0.4, 0.7, 0.4 rank as second, first, third, so the later of
    // the two tied participants is last placed.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.points > b.points; });
    Participants ranked;
    for (auto& entry : entries) ranked.push_back(std::move(entry.participant));
    return ranked;
}

std::shared_ptr<GameOpponent> RoundRanking::LastPlaced(const Participants& participants) {
    Participants ranked = Rank(participants);
    return ranked.empty() ? nullptr : ranked.back();
}

bool RoundRanking::Eliminate(Participants& participants, const std::string& uuid) {
    auto it = std::find_if(participants.begin(), participants.end(), [&](const auto& participant) {
        return participant && participant->uuid == uuid;
    });
    if (it == participants.end()) return false;
    participants.erase(it);
    return true;
}

bool RoundRanking::MatchGoesOn(const Participants& participants, const std::string& playerUuid) {
    if (participants.size() <= 1) return false;
    return std::any_of(participants.begin(), participants.end(), [&](const auto& participant) {
        return participant && participant->uuid == playerUuid;
    });
}

}  // namespace twinsight
