#include "AccessRules.h"

namespace twinsight::cloud {

namespace {

AccessVerdict Allow() { return AccessVerdict{true, 200, "", {}}; }
AccessVerdict Deny(const std::string& why) { return AccessVerdict{false, 403, "permission denied: " + why, {}}; }

bool IsRecordNode(const std::string& key) {
    return key == "def_levels" || key == "def_levels_result" || key == "store_products" || key == "local_products";
}

bool IsEntryField(const std::string& key) { return key == "points" || key == "name" || key == "img"; }

// One leaf-level change inside current_leaderboards: path (below the root of
// the users database) and its new value.
AccessVerdict CheckStandingsChange(const TreePath& path, const nlohmann::json& value, const std::string& uid,
                                   std::vector<TreeCondition>& conditions) {
    const auto& k = path.Keys();
    // current_leaderboards / range_N / id / players / uid / field
    if (k.size() != 6 || k[3] != "players" || k[4] != uid || !IsEntryField(k[5]))
        return Deny("only points, name and img of your own entry may be written");
    bool typeOk = k[5] == "points" ? value.is_number() : value.is_string();
    if (!typeOk) return Deny(k[5] + " has the wrong type");
    TreePath entry(std::vector<std::string>(k.begin(), k.begin() + 5));
    conditions.push_back({"users", entry, true});
    return Allow();
}

}  // namespace

bool AccessRules::IsPublicInstance(const std::string& instance) {
    return instance == "config" || instance == "users" || instance == "statistics";
}

AccessVerdict AccessRules::CheckRead(const std::string& instance, const TreePath& path, const std::string& uid) {
    if (uid.empty()) return AccessVerdict{false, 401, "sign-in required", {}};
    const auto& k = path.Keys();
    if (instance == "config") return Allow();
    if (instance == "users") {
        if (k.size() >= 2 && k[0] == "users" && k[1] == uid) return Allow();
        if (!k.empty() && k[0] == "current_leaderboards") return Allow();
        return Deny("read of " + path.EventText());
    }
    return Deny("the statistics database is write-only");
}

AccessVerdict AccessRules::CheckWrite(const TreeWrite& write, const std::string& uid, bool isPush) {
    if (uid.empty()) return AccessVerdict{false, 401, "sign-in required", {}};
    const auto& k = write.path.Keys();
    if (write.instance == "config") return Deny("the configuration is written by operators only");
    if (write.instance == "users") {
        if (k.size() >= 2 && k[0] == "users" && k[1] == uid) return Allow();
        if (k.empty() || k[0] != "current_leaderboards") return Deny("write of " + write.path.EventText());
        AccessVerdict verdict = Allow();
        auto check = [&](const TreePath& p, const nlohmann::json& v) {
            AccessVerdict one = CheckStandingsChange(p, v, uid, verdict.conditions);
            if (!one.allowed) verdict = one;
            return one.allowed;
        };
        if (isPush) return Deny("push into the standings");
        if (write.kind == TreeWrite::Kind::Set) {
            check(write.path, write.value);
            return verdict;
        }
        for (auto it = write.value.begin(); it != write.value.end(); ++it) {
            auto tail = TreePath::Parse(it.key(), nullptr);
            if (!tail || !check(write.path.Concat(*tail), it.value())) return verdict.allowed ? Deny("bad key") : verdict;
        }
        return verdict;
    }
    if (write.instance == "statistics") {
        if (k.size() == 2 && k[0] == "users" && k[1] == uid && write.kind == TreeWrite::Kind::Set &&
            write.value.is_object())
            return Allow();
        // A record is written once: a new key under one of the record nodes.
        if (write.kind == TreeWrite::Kind::Update && k.size() == 1 && IsRecordNode(k[0]) && !isPush) {
            AccessVerdict verdict = Allow();
            for (auto it = write.value.begin(); it != write.value.end(); ++it) {
                auto tail = TreePath::Parse(it.key(), nullptr);
                if (!tail || tail->Size() != 1 || !it.value().is_object()) return Deny("records are objects under a new key");
                verdict.conditions.push_back({"statistics", write.path.Concat(*tail), false});
            }
            return verdict;
        }
        if (k.size() == 2 && IsRecordNode(k[0]) && write.kind == TreeWrite::Kind::Set && write.value.is_object()) {
            AccessVerdict verdict = Allow();
            verdict.conditions.push_back({"statistics", write.path, false});
            return verdict;
        }
        return Deny("statistics accepts new records and your own user summary only");
    }
    return AccessVerdict{false, 404, "unknown database", {}};
}

}  // namespace twinsight::cloud
