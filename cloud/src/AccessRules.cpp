/*
 * Decides whether a request may read or write a path, working only from the database name, the
 * path, the new value and the caller's uid. CheckWrite breaks an update into single sets and
 * passes each to CheckSet, which hands changes to the standings on to CheckStandingsChange. What
 * the path alone can't settle, such as whether a record already exists, is returned as a condition
 * that the store must check in the same transaction as the write.
 */
#include "AccessRules.h"

namespace twinsight::cloud {

namespace {

AccessVerdict Allow() {
    return AccessVerdict{true, 200, "", {}};
}
// Status 403 is for a caller who is known but not permitted; an empty uid gets 401 in CheckRead
// and CheckWrite instead.
AccessVerdict Deny(const std::string& why) {
    return AccessVerdict{false, 403, "permission denied: " + why, {}};
}

bool IsRecordNode(const std::string& key) {
    return key == "def_levels" || key == "def_levels_result" || key == "store_products" ||
           key == "local_products";
}

bool IsEntryField(const std::string& key) {
    return key == "points" || key == "name" || key == "img";
}

// One leaf-level change inside current_leaderboards: path (below the root of
// the users database) and its new value.
AccessVerdict CheckStandingsChange(const TreePath& path, const nlohmann::json& value,
                                   const std::string& uid, std::vector<TreeCondition>& conditions) {
    // For uid u1, current_leaderboards/range_2/abc/players/u1/points has six keys and passes with
    // a number. A set of the whole entry has five keys and is refused, so several fields are
    // changed by an update on the entry. A delete fails the type check, since null is neither
    // number nor string.
    const auto& k = path.Keys();
    // current_leaderboards / range_N / id / players / uid / field
    if (k.size() != 6 || k[3] != "players" || k[4] != uid || !IsEntryField(k[5]))
        return Deny("only points, name and img of your own entry may be written");
    bool typeOk = k[5] == "points" ? value.is_number() : value.is_string();
    if (!typeOk) return Deny(k[5] + " has the wrong type");
    // The first five keys name the player's entry. Requiring that it exists keeps a user from
    // adding themselves to a tournament by writing points.
    TreePath entry(std::vector<std::string>(k.begin(), k.begin() + 5));
    conditions.push_back({"users", entry, true});
    return Allow();
}

}  // namespace

bool AccessRules::IsPublicInstance(const std::string& instance) {
    return instance == "config" || instance == "users" || instance == "statistics";
}

AccessVerdict AccessRules::CheckRead(const std::string& instance, const TreePath& path,
                                     const std::string& uid) {
    if (uid.empty()) return AccessVerdict{false, 401, "sign-in required", {}};
    const auto& k = path.Keys();
    if (instance == "config") return Allow();
    if (instance == "users") {
        // Needs both keys, so a read of the whole users node is refused.
        if (k.size() >= 2 && k[0] == "users" && k[1] == uid) return Allow();
        if (!k.empty() && k[0] == "current_leaderboards") return Allow();
        return Deny("read of " + path.EventText());
    }
    return Deny("the statistics database is write-only");
}

AccessVerdict AccessRules::CheckWrite(const TreeWrite& write, const std::string& uid, bool isPush) {
    if (uid.empty()) return AccessVerdict{false, 401, "sign-in required", {}};
    if (write.kind == TreeWrite::Kind::Set)
        return CheckSet(write.instance, write.path, write.value, uid, isPush);
    // An update is judged member by member, each as the set it amounts to.
    AccessVerdict verdict = Allow();
    for (auto it = write.value.begin(); it != write.value.end(); ++it) {
        auto tail = TreePath::Parse(it.key(), nullptr);
        if (!tail) return Deny("bad key " + it.key());
        AccessVerdict one =
            CheckSet(write.instance, write.path.Concat(*tail), it.value(), uid, false);
        // One refused member refuses the whole update; otherwise the conditions of all members are
        // gathered and hold for the write together.
        if (!one.allowed) return one;
        verdict.conditions.insert(verdict.conditions.end(), one.conditions.begin(),
                                  one.conditions.end());
    }
    return verdict;
}

AccessVerdict AccessRules::CheckSet(const std::string& instance, const TreePath& path,
                                    const nlohmann::json& value, const std::string& uid,
                                    bool isPush) {
    const auto& k = path.Keys();
    if (instance == "config") return Deny("the configuration is written by operators only");
    if (instance == "users") {
        if (k.size() >= 2 && k[0] == "users" && k[1] == uid) return Allow();
        if (k.empty() || k[0] != "current_leaderboards")
            return Deny("write of " + path.EventText());
        if (isPush) return Deny("push into the standings");
        AccessVerdict verdict = Allow();
        AccessVerdict one = CheckStandingsChange(path, value, uid, verdict.conditions);
        // The condition was added to verdict, while one carries none of its own, so returning one
        // on success would lose the check that the entry exists.
        return one.allowed ? verdict : one;
    }
    if (instance == "statistics") {
        if (k.size() == 2 && k[0] == "users" && k[1] == uid && value.is_object()) return Allow();
        // A record is written once: an object under a new key of a record node.
        if (k.size() == 2 && IsRecordNode(k[0]) && value.is_object()) {
            AccessVerdict verdict = Allow();
            // False demands that nothing is stored at the path yet, so a second write to the same
            // record fails in the store. The user summary above has no such condition and may be
            // replaced.
            verdict.conditions.push_back({"statistics", path, false});
            return verdict;
        }
        return Deny("statistics accepts new records and your own user summary only");
    }
    return AccessVerdict{false, 404, "unknown database", {}};
}

}  // namespace twinsight::cloud
