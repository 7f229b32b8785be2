/*
 * Turns a database snapshot of a tournament into one ranked list: both groups are appended to the
 * same vector, which is then sorted once.
 */
#include "tournaments/TournamentStandings.h"

#include <algorithm>

#include "core/Utils.h"
#include "platform/cloud/DataSnapshot.h"

namespace twinsight {

std::optional<TournamentStandings> TournamentStandings::FromSnapshot(const DataSnapshot& node) {
    if (!node.Exists() || !node.Value().is_object()) return std::nullopt;
    TournamentStandings standings;
    standings.expire = Utils::GetValueLong(node.Value(), "expire", 0);
    for (const char* group : {"bots", "players"}) {
        const DataSnapshot members = node.Child(group);
        // An absent group is passed over without counting as skipped, so a node with only players
        // still gives standings.
        if (!members.Value().is_object()) continue;
        for (const DataSnapshot& member : members.Children()) {
            if (!member.Value().is_object()) {
                ++standings.skipped;
                continue;
            }
            standings.users.emplace_back(member.Value());
        }
    }
    // Stability matters: bots were appended first, so a bot with 300 points stays ahead of a
    // player with 300.
    std::stable_sort(
        standings.users.begin(), standings.users.end(),
        [](const TournamentUser& a, const TournamentUser& b) { return a.points > b.points; });
    return standings;
}

}  // namespace twinsight
