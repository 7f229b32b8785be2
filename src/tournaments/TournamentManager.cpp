#include "tournaments/TournamentManager.h"

#include <limits>

#include "content/Config.h"
#include "core/App.h"
#include "core/EventsManager.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/cloud/Functions.h"
#include "platform/services/Log.h"
#include "profile/GameProgress.h"
#include "profile/User.h"

namespace twinsight {

std::int32_t TournamentManager::RangeKey(std::int32_t a) {
    // Buckets: k = 1 covers [0, 29]; k >= 2 covers [30(k-1)+1, 60k-30].
    // Walking k upwards, the last bucket holding a gives the key.
    std::int32_t key = 0;
    for (std::int64_t k = 1; k <= 333; ++k) {
        const std::int64_t start = k == 1 ? 0 : 30 * (k - 1) + 1;
        if (start > a) break;  // starts grow with k: no later bucket holds a
        const std::int64_t end = start + 30 * k - 1;
        if (a <= end) key = static_cast<std::int32_t>(end + 1);
    }
    return key;
}

void TournamentManager::CheckTournaments() {
    const User& user = *App::Instance().user;
    nlohmann::json player = nlohmann::json::object();
    player["uuid"] = user.uuid;
    player["tournamentId"] = user.current_tournament;
    player["range"] = RangeKey(user.GetLastNotPassedDefaultGame());
    player["name"] = user.name;
    player["img"] = user.img;
    auto functions = Config::FUNCTIONS();
    if (!functions) return;
    functions->Call(
        "checkTournament", {{"user", player}},
        [](const CloudResult& result, const nlohmann::json& data) {
            if (!result.Succeeded() || !data.is_string()) return;
            const std::string id = data.get<std::string>();
            const DatabaseReference node = Node(id);
            if (!node.IsValid()) {
                Log::Warn("tournament: refused an id that is not a node name");
                return;
            }
            User& current = *App::Instance().user;
            if (id != current.current_tournament) current.SetCurrentTournament(id);
            const std::int32_t points = Points(current.default_progress.games, id);
            node.GetValue([node, points](const CloudResult& read, const DataSnapshot& snapshot) {
                if (!read.Succeeded() || !snapshot.Value().is_object()) return;
                const User& now = *App::Instance().user;
                const nlohmann::json entry = {
                    {"points", points}, {"name", now.name}, {"img", now.img}};
                node.Child("players").Child(now.uuid).UpdateChildren(
                    entry, [](const CloudResult& write) {
                        if (!write.Succeeded()) return;
                        App::Instance().eventsManager->TriggerEvent("ON_UPDATE_LEADERBOARD");
                    });
            });
        });
}

DatabaseReference TournamentManager::Node(const std::string& id) {
    // The id names a node of the tree: an id that is not one plain node
    // name would send reads and writes somewhere else, so it is refused.
    if (id.empty() || id.find('/') != std::string::npos || !DatabaseReference::IsValidSegment(id) ||
        !DatabaseReference::IsValidSegment("range_" + Bucket(id)))
        return DatabaseReference();
    return Config::CURRENT_LEADERBOARD_REFERENCE().Child("range_" + Bucket(id)).Child(id);
}

std::string TournamentManager::Bucket(const std::string& tournamentId) {
    return tournamentId.substr(0, tournamentId.find('*'));
}

std::int32_t TournamentManager::Points(const std::vector<GameProgress>& games,
                                       const std::string& id) {
    std::int64_t sum = 0;
    for (const auto& g : games) {
        if (g.tournament == id) sum += g.points;
    }
    // The entry holds a 32-bit number; a sum beyond it is capped rather
    // than wrapped to a negative score.
    if (sum > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

TS_REGISTER_MANAGER(TournamentManager)

namespace {
// The profile asks for a check after each change the standings depend on.
const bool kProfileAsksForChecks = [] {
    User::CheckStandingsWith([] { App::Instance().tournamentManager->CheckTournaments(); });
    return true;
}();
}  // namespace

}  // namespace twinsight
