#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "CloudServer.h"
#include "PushKeys.h"
#include "TreeStore.h"
#include "WriteQueue.h"

namespace twinsight::cloud {

// The life of tournaments in the users database under
// "current_leaderboards" / "range_" + bucket / id. A check places a player in
// a running tournament of its bucket with room left, or opens a new one
// (id = bucket + "*" + push key) filled with roster bots. Bot points grow
// with the tournament's age toward a final score drawn per bot, so the
// standings move. When a tournament expires every real player gets its
// prizes (config "tournament/rewards", "place_" + place) in
// "tournament_prizes" and its place in "tournament_statistics"; the node
// stays, marked "finished", for one more duration so the map can show it.
class Tournaments {
  public:
    static constexpr const char* kRosterInstance = "_cloud";

    Tournaments(TreeStore& store, WriteQueue& writes, PushKeys& keys,
                const CloudServerOptions& options);

    // The "checkTournament" function: user = {"uuid","tournamentId","range","name","img"}.
    // Answers the tournament id, or sets *status and *error.
    std::optional<std::string> Check(const nlohmann::json& user, const std::string& uid,
                                     int* status, std::string* error);
    // Moves bot points and settles expired tournaments in every bucket.
    void Maintain();

  private:
    int64_t Now() const;
    // One bucket: bots, expiries, clean-up. Caller holds mutex_.
    void MaintainBucket(const std::string& bucketKey, const nlohmann::json& bucket);
    void Finish(const std::string& bucketKey, const std::string& id, const nlohmann::json& node);
    int BotPoints(const std::string& id, const nlohmann::json& node,
                  const std::string& botUuid) const;
    // Entries for a new tournament: a random draw from the seeded roster.
    nlohmann::json NewBots();
    std::optional<nlohmann::json> Read(const std::string& instance, const TreePath& path);

    TreeStore& store_;
    WriteQueue& writes_;
    PushKeys& keys_;
    const CloudServerOptions& options_;
    std::mutex mutex_;
};

}  // namespace twinsight::cloud
