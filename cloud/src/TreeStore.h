#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "TreePath.h"

namespace twinsight::cloud {

// One change of a database tree. `Set` replaces the node at path (null or an
// empty value removes it); `Update` sets each member of an object value, whose
// keys may be paths with "/", below path.
struct TreeWrite {
    enum class Kind { Set, Update };
    Kind kind = Kind::Set;
    std::string instance;
    TreePath path;
    nlohmann::json value;
};

// A check made inside the same transaction as the writes of a request: the
// node at path must exist (or must be absent). Access rules use it, so "only
// new records" and "only into an existing tournament" cannot race.
struct TreeCondition {
    std::string instance;
    TreePath path;
    bool mustExist = true;
};

// One atomic request: its conditions, then its writes, all or nothing.
struct TreeRequest {
    std::vector<TreeCondition> conditions;
    std::vector<TreeWrite> writes;
};

// What happened to one request of a commit.
struct TreeOutcome {
    bool applied = false;
    bool conditionFailed = false;  // a condition did not hold; nothing was written
    std::string error;
};

// The durable store behind the databases: named instances, each one JSON tree.
// Reads may come from any thread; Commit is called from one writer thread at a
// time. Implementations keep every committed request after a crash.
class TreeStore {
  public:
    virtual ~TreeStore() = default;
    // The value at path (null when absent); nullopt with *error when the store fails.
    virtual std::optional<nlohmann::json> Read(const std::string& instance, const TreePath& path,
                                               std::string* error) = 0;
    // Applies several requests in one durable commit. Each request is atomic on
    // its own: the answer holds one outcome per request. When the commit itself
    // fails no request is applied and each outcome carries the error.
    virtual std::vector<TreeOutcome> Commit(const std::vector<TreeRequest>& requests) = 0;
};

}  // namespace twinsight::cloud
