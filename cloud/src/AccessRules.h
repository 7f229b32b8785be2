#pragma once

#include <optional>
#include <string>

#include "TreeStore.h"

namespace twinsight::cloud {

// The verdict of a rule: allowed, or the HTTP status and message of the refusal.
struct AccessVerdict {
    bool allowed = false;
    int status = 403;
    std::string message;
    // Checks the store must make in the same transaction as the write.
    std::vector<TreeCondition> conditions;
};

// Who may read and write what in the three databases. Asked on every request
// before the store is touched; a request without a signed-in user (empty uid)
// is refused everywhere.
//  - config: read by signed-in users, written only by operators (seeding).
//  - users/<uid>: read and written by that user only.
//  - current_leaderboards: read by signed-in users; written only at
//    .../players/<own uid> and there only "points", "name" and "img", and only
//    when the cloud has placed the user in that tournament.
//  - statistics: new records under def_levels, def_levels_result,
//    store_products and local_products, and the caller's own users/<uid>
//    summary; never read.
class AccessRules {
  public:
    static AccessVerdict CheckRead(const std::string& instance, const TreePath& path,
                                   const std::string& uid);
    // `write` is a Set (PUT/DELETE/POST, the push key already in its path) or an
    // Update (PATCH) exactly as it will be committed.
    static AccessVerdict CheckWrite(const TreeWrite& write, const std::string& uid, bool isPush);
    // One set (a PUT, a DELETE, a push, or one member of a PATCH).
    static AccessVerdict CheckSet(const std::string& instance, const TreePath& path,
                                  const nlohmann::json& value, const std::string& uid, bool isPush);
    // True for the three databases clients may name.
    static bool IsPublicInstance(const std::string& instance);
};

}  // namespace twinsight::cloud
