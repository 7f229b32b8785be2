/*
 * Places players in timed leaderboards kept in the tree store, moves the bots' scores and settles
 * what has expired. Check and Maintain are the ways in; both hold mutex_ from their first store
 * read to their return, so two passes of one object do not interleave. Both hand snapshots of a
 * bucket to MaintainBucket, which removes, finishes or updates the tournaments it finds there.
 * Reads go straight to store_, while changes go through writes_, with conditions where the
 * snapshot may have become stale. No tournament is held in a member, so the store alone says what
 * state one is in.
 */
#include "Tournaments.h"

#include <sodium.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/services/TreeKeys.h"

namespace twinsight::cloud {

namespace {

// Each item becomes one key as it stands: unlike TreePath::Parse, nothing is split at "/" or
// checked here.
TreePath P(std::initializer_list<std::string> keys) {
    return TreePath(std::vector<std::string>(keys));
}

const char* kRoot = "current_leaderboards";

// Reads through a double and clamps before the cast, because casting a double outside the range of
// int is undefined: 3.9 gives 3 and 1e12 gives 2147483647. A value that is no object gives the
// fallback too, which lets Finish pass a null reward.
int IntOf(const nlohmann::json& v, const char* key, int fallback = 0) {
    if (!v.is_object()) return fallback;
    auto it = v.find(key);
    if (it == v.end() || !it->is_number()) return fallback;
    double d = it->get<double>();
    if (!std::isfinite(d)) return fallback;
    return static_cast<int>(std::clamp(d, -2147483648.0, 2147483647.0));
}

// A missing or non-numeric field reads as 0, so a tournament without "expire" counts as expired
// long ago.
int64_t Int64Of(const nlohmann::json& v, const char* key) {
    if (!v.is_object()) return 0;
    auto it = v.find(key);
    return it != v.end() && it->is_number() ? it->get<int64_t>() : 0;
}

std::string TextOf(const nlohmann::json& v, const char* key) {
    if (!v.is_object()) return "";
    auto it = v.find(key);
    return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Children that are not objects do not count, so a stray scalar under "players" takes no seat.
size_t CountObjects(const nlohmann::json& v) {
    size_t n = 0;
    if (v.is_object())
        for (const auto& item : v) n += item.is_object() ? 1 : 0;
    return n;
}

}  // namespace

Tournaments::Tournaments(TreeStore& store, WriteQueue& writes, PushKeys& keys,
                         const CloudServerOptions& options)
    : store_(store), writes_(writes), keys_(keys), options_(options) {}

// Whole seconds, the unit of "created", "expire" and the configured duration; the push keys are
// given this times 1000.
int64_t Tournaments::Now() const {
    return static_cast<int64_t>(std::floor(options_.clock->UnixSeconds()));
}

// Drops the store's error text. Callers take nullopt as a failed read and a value that is not an
// object as nothing being there.
std::optional<nlohmann::json> Tournaments::Read(const std::string& instance, const TreePath& path) {
    std::string error;
    return store_.Read(instance, path, &error);
}

int Tournaments::BotPoints(const std::string& id, const nlohmann::json& node,
                           const std::string& botUuid) const {
    // The final score is fixed by the tournament and the bot, so every pass
    // agrees on it without storing it.
    std::string seed = id + "|" + botUuid;
    unsigned char digest[8];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(seed.data()),
                       seed.size(), nullptr, 0);
    uint64_t h = 0;
    // Builds the number byte by byte, so the same digest gives the same score whatever the byte
    // order of the machine.
    for (unsigned char b : digest) h = (h << 8) | b;
    // Taking the smaller and the larger lets the two options stand in either order and keeps the
    // divisor below at 1 or more.
    int lo = std::min(options_.botMinPoints, options_.botMaxPoints);
    int hi = std::max(options_.botMinPoints, options_.botMaxPoints);
    // Both ends can be drawn: with 100 and 300 the remainder is 0 to 200, so the target is 100 to
    // 300.
    int target = lo + static_cast<int>(h % static_cast<uint64_t>(hi - lo + 1));
    int64_t created = Int64Of(node, "created");
    int64_t expire = Int64Of(node, "expire");
    // A node whose times are missing or reversed gets a life of one second, which avoids a
    // division by zero.
    double life = expire > created ? static_cast<double>(expire - created) : 1.0;
    // Grows in a straight line from "created" to "expire". With a target of 200, created 1000,
    // expire 4600 and now 1900, progress is 900 / 3600 = 0.25 and the bot shows 50 points.
    double progress = std::clamp(static_cast<double>(Now() - created) / life, 0.0, 1.0);
    return static_cast<int>(std::floor(target * progress));
}

// Without a readable roster array the result is an empty object, and the tournament simply opens
// without bots.
nlohmann::json Tournaments::NewBots() {
    nlohmann::json bots = nlohmann::json::object();
    auto roster = Read(kRosterInstance, P({"opponents", "opponents"}));
    if (!roster || !roster->is_array()) return bots;
    // Opponents without a uuid are left out, since BotPoints derives the score from it.
    std::vector<nlohmann::json> pool;
    for (const auto& o : *roster)
        if (o.is_object() && !TextOf(o, "uuid").empty()) pool.push_back(o);
    // Shuffle with the system's random source, then take the first few.
    for (size_t i = pool.size(); i > 1; --i)
        std::swap(pool[i - 1], pool[randombytes_uniform(static_cast<uint32_t>(i))]);
    // A roster smaller than the configured number is used whole, and no opponent is drawn twice.
    int count = std::min<int>(options_.tournamentBots, static_cast<int>(pool.size()));
    for (int i = 0; i < count; ++i) {
        const auto& o = pool[static_cast<size_t>(i)];
        // Zero-padded, so the bots keep their drawn order also past ten.
        char key[16];
        std::snprintf(key, sizeof key, "bot_%03d", i);
        bots[key] = {{"uuid", TextOf(o, "uuid")},
                     {"name", TextOf(o, "name")},
                     {"img", TextOf(o, "img")},
                     {"gender", IntOf(o, "gender")},
                     {"isPlayer", false},
                     {"isTop", false},
                     {"points", 0}};
    }
    return bots;
}

// Validates the request before taking the lock, then tries in turn: stay in the current
// tournament, join a running one, open a new one. A failure sets *status and *error through fail;
// on success neither is touched.
std::optional<std::string> Tournaments::Check(const nlohmann::json& user, const std::string& uid,
                                              int* status, std::string* error) {
    auto fail = [&](int code, const std::string& why) -> std::optional<std::string> {
        *status = code;
        *error = why;
        return std::nullopt;
    };
    if (!user.is_object()) return fail(400, "checkTournament needs {\"user\": {...}}");
    std::string uuid = TextOf(user, "uuid");
    if (uuid != uid) return fail(403, "permission denied: a player checks only its own tournament");
    // The type check is strict: 5 passes, while 5.0 and "5" are refused.
    auto range = user.find("range");
    if (range == user.end() || !range->is_number_integer())
        return fail(400, "range must be an integer");
    // Range 5 gives the bucket key "range_5" and ids that begin with "5*"; the id alone is then
    // enough to find its bucket again.
    std::string bucket = std::to_string(range->get<int64_t>());
    std::string current = TextOf(user, "tournamentId");
    std::string name = TextOf(user, "name");
    std::string img = TextOf(user, "img");

    // Held over the reads and the writes, so two checks cannot both take the last seat or both
    // open a tournament for want of one.
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t now = Now();
    std::string bucketKey = "range_" + bucket;
    auto bucketNode = Read("users", P({kRoot, bucketKey}));
    if (!bucketNode) return fail(500, "store failed");
    // Settles what has expired before the player is placed. The pass writes to the store and
    // leaves bucketNode as it was, so the bucket is read again before joining.
    MaintainBucket(bucketKey, *bucketNode);

    // Still in a running tournament (of any bucket): stay there.
    if (!current.empty() && TreeKeys::IsValid(current)) {
        // The part before "*" names the bucket: "5*abc" leads to "range_5". The id comes from the
        // request, so the derived key is checked before it is used in a path.
        std::string currentBucket = "range_" + current.substr(0, current.find('*'));
        if (TreeKeys::IsValid(currentBucket)) {
            // The requested bucket has just had its pass; a different one still needs its own.
            if (currentBucket != bucketKey) {
                auto other = Read("users", P({kRoot, currentBucket}));
                if (other) MaintainBucket(currentBucket, *other);
            }
            // Read after the pass, because the pass may just have finished or removed this
            // tournament. The player must also be listed in it; naming its id is not enough.
            auto node = Read("users", P({kRoot, currentBucket, current}));
            if (node && node->is_object() && !node->contains("finished") &&
                Int64Of(*node, "expire") > now &&
                TreeJson::At(*node, P({"players", uid})).is_object())
                return current;
        }
    }

    nlohmann::json entry = {{"uuid", uid},      {"name", name},   {"img", img}, {"gender", 0},
                            {"isPlayer", true}, {"isTop", false}, {"points", 0}};
    bucketNode = Read("users", P({kRoot, bucketKey}));
    if (!bucketNode) return fail(500, "store failed");
    // Join the oldest running tournament with room and a tenth of its life left.
    if (bucketNode->is_object()) {
        for (auto it = bucketNode->begin(); it != bucketNode->end(); ++it) {
            const auto& node = it.value();
            if (!node.is_object() || node.contains("finished")) continue;
            int64_t expire = Int64Of(node, "expire");
            // With a duration of 3600, a tournament with 360 seconds left is skipped and one with
            // 361 is still open to join.
            if (expire - now <= options_.tournamentDurationSeconds / 10) continue;
            auto players = node.find("players");
            if (players != node.end() &&
                static_cast<int>(CountObjects(*players)) >= options_.tournamentPlayerLimit)
                continue;
            // The bucket was read earlier, so the request itself checks that the node still exists
            // and is unfinished. Without the "expire" condition, setting the player under a
            // removed tournament would create a node holding nothing but that player.
            TreeRequest request;
            request.conditions.push_back(
                {"users", P({kRoot, bucketKey, it.key(), "expire"}), true});
            request.conditions.push_back(
                {"users", P({kRoot, bucketKey, it.key(), "finished"}), false});
            request.writes.push_back({TreeWrite::Kind::Set, "users",
                                      P({kRoot, bucketKey, it.key(), "players", uid}), entry});
            // A refused or failed join moves on to the next candidate, and after the last one to a
            // new tournament.
            if (writes_.Apply(std::move(request)).applied) return it.key();
        }
    }
    std::string id = bucket + "*" + keys_.Next(now * 1000);
    // The first player is part of the new node, so one write creates the tournament with its bots
    // and its player together.
    nlohmann::json node = {{"id", id},
                           {"created", now},
                           {"expire", now + options_.tournamentDurationSeconds},
                           {"bots", NewBots()},
                           {"players", {{uid, entry}}}};
    TreeRequest request;
    request.writes.push_back({TreeWrite::Kind::Set, "users", P({kRoot, bucketKey, id}), node});
    TreeOutcome outcome = writes_.Apply(std::move(request));
    if (!outcome.applied) return fail(500, "store failed: " + outcome.error);
    return id;
}

// Reads all buckets at once and works from that snapshot. When the read fails or there are no
// tournaments, the call does nothing.
void Tournaments::Maintain() {
    std::lock_guard<std::mutex> lock(mutex_);
    auto root = Read("users", P({kRoot}));
    if (!root || !root->is_object()) return;
    for (auto it = root->begin(); it != root->end(); ++it) MaintainBucket(it.key(), it.value());
}

// A tournament is in one of three states: finished and waiting for removal, expired and due for
// Finish, or running with bot points to move. The order of the tests matters, since a finished one
// has expired as well and would otherwise be settled again.
void Tournaments::MaintainBucket(const std::string& bucketKey, const nlohmann::json& bucket) {
    if (!bucket.is_object()) return;
    int64_t now = Now();
    for (auto it = bucket.begin(); it != bucket.end(); ++it) {
        const auto& node = it.value();
        if (!node.is_object()) continue;
        int64_t expire = Int64Of(node, "expire");
        if (node.contains("finished")) {
            // With expire 1000 and a duration of 3600, the finished node is removed from 4600 on.
            if (expire + options_.tournamentDurationSeconds <= now) {
                TreeRequest request;
                request.writes.push_back(
                    {TreeWrite::Kind::Set, "users", P({kRoot, bucketKey, it.key()}), nullptr});
                writes_.Apply(std::move(request));
            }
            continue;
        }
        if (expire <= now) {
            Finish(bucketKey, it.key(), node);
            continue;
        }
        // Collects just the points that changed, so a pass in which no bot moved writes nothing.
        nlohmann::json patch = nlohmann::json::object();
        auto bots = node.find("bots");
        if (bots != node.end() && bots->is_object())
            for (auto b = bots->begin(); b != bots->end(); ++b) {
                if (!b.value().is_object()) continue;
                int points = BotPoints(it.key(), node, TextOf(b.value(), "uuid"));
                if (points != IntOf(b.value(), "points")) patch[b.key() + "/points"] = points;
            }
        if (!patch.empty()) {
            // The condition keeps points worked out from an older snapshot from altering standings
            // that are already settled.
            TreeRequest request;
            request.conditions.push_back(
                {"users", P({kRoot, bucketKey, it.key(), "finished"}), false});
            request.writes.push_back(
                {TreeWrite::Kind::Update, "users", P({kRoot, bucketKey, it.key(), "bots"}), patch});
            writes_.Apply(std::move(request));
        }
    }
}

// Ranks bots and players together, then puts the final points, the "finished" mark, the prizes and
// the statistics in one request. Its condition that "finished" is absent keeps a tournament from
// paying out twice.
void Tournaments::Finish(const std::string& bucketKey, const std::string& id,
                         const nlohmann::json& node) {
    struct Standing {
        std::string uid;  // empty for bots
        int points;
    };
    // Bots have to be added before players: the stable sort keeps this order among equal points.
    std::vector<Standing> standings;
    nlohmann::json botPatch = nlohmann::json::object();
    auto bots = node.find("bots");
    if (bots != node.end() && bots->is_object())
        for (auto b = bots->begin(); b != bots->end(); ++b)
            if (b.value().is_object()) {
                int points = BotPoints(id, node, TextOf(b.value(), "uuid"));
                standings.push_back({"", points});
                // These keys are paths relative to the tournament, not to "bots" as in
                // MaintainBucket, because "finished" goes into the same update.
                botPatch["bots/" + b.key() + "/points"] = points;
            }
    auto players = node.find("players");
    if (players != node.end() && players->is_object())
        for (auto p = players->begin(); p != players->end(); ++p)
            if (p.value().is_object()) standings.push_back({p.key(), IntOf(p.value(), "points")});
    // Equal points keep bots ahead of players, as the standings show them.
    std::stable_sort(standings.begin(), standings.end(),
                     [](const Standing& a, const Standing& b) { return a.points > b.points; });

    auto rewards = Read("config", P({"config", "tournament", "rewards"}));
    TreeRequest request;
    request.conditions.push_back({"users", P({kRoot, bucketKey, id, "finished"}), false});
    botPatch["finished"] = true;
    request.writes.push_back(
        {TreeWrite::Kind::Update, "users", P({kRoot, bucketKey, id}), botPatch});
    for (size_t i = 0; i < standings.size(); ++i) {
        const Standing& s = standings[i];
        // Bots get nothing written but do use up places: a player behind one bot is at index 1 and
        // takes place 2.
        if (s.uid.empty()) continue;
        // A player whose profile is gone gets nothing (no half profile is made).
        auto profile = Read("users", P({"users", s.uid, "uuid"}));
        if (!profile || profile->is_null()) continue;
        int place = static_cast<int>(i) + 1;
        // Without rewards in the config, or without an entry for this place, the reward is null
        // and yields no prizes; the statistics are still written.
        nlohmann::json reward = rewards && rewards->is_object()
                                    ? TreeJson::At(*rewards, P({"place_" + std::to_string(place)}))
                                    : nullptr;
        // The popup grants the first prize of an entry, so each kind is an entry of its own.
        for (const char* kind : {"coins", "frozen", "radar", "hint"}) {
            int amount = IntOf(reward, kind);
            if (amount <= 0) continue;
            nlohmann::json prize = {{"prize", {{kind, amount}}}, {"tournament", id}};
            request.writes.push_back(
                {TreeWrite::Kind::Set, "users",
                 P({"users", s.uid, "tournament_prizes", keys_.Next(Now() * 1000)}), prize});
        }
        // Rewards count places from 1 and the "win" statistics from 0: the winner is paid by
        // "place_1" and recorded under "place_0". From the fourth on, the place itself is the
        // stored value, so index 3 writes 4 under "fail".
        if (i < 3)
            request.writes.push_back({TreeWrite::Kind::Set, "users",
                                      P({"users", s.uid, "tournament_statistics", "win",
                                         "place_" + std::to_string(i), id}),
                                      true});
        else
            request.writes.push_back({TreeWrite::Kind::Set, "users",
                                      P({"users", s.uid, "tournament_statistics", "fail", id}),
                                      place});
    }
    // The outcome is not looked at. If the request was not applied and "finished" is still absent,
    // a later pass over the bucket comes here again.
    writes_.Apply(std::move(request));
}

}  // namespace twinsight::cloud
