#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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

// Errors of a store that cannot be reached right now (the database is down,
// a statement ran out of time) begin with this text; the HTTP layer answers
// them with 503 so clients know to try again later.
inline constexpr const char* kStoreUnavailable = "store unavailable";
inline bool IsStoreUnavailable(const std::string& error) {
    return error.rfind(kStoreUnavailable, 0) == 0;
}

// Where a shared store reports committed requests: their writes, numbered by
// a position that grows in commit order across every process of the store.
using TreeChangeSink = std::function<void(uint64_t position, const std::vector<TreeWrite>& writes)>;

// The durable store behind the databases: named instances, each one JSON tree.
// Reads may come from any thread; Commit is called from one writer thread at a
// time, Flush from one thread at a time (possibly while a Commit runs).
// Implementations keep every committed request after a crash, and every
// flushed one after a power loss.
class TreeStore {
  public:
    virtual ~TreeStore() = default;
    // The value at path (null when absent); nullopt with *error when the store fails.
    virtual std::optional<nlohmann::json> Read(const std::string& instance, const TreePath& path,
                                               std::string* error) = 0;
    // As Read, but a node of more than maxLeaves leaves is not read whole:
    // nullopt with *tooLarge. A store that cannot tell cheaply reads it all.
    virtual std::optional<nlohmann::json> ReadAtMost(const std::string& instance,
                                                     const TreePath& path, size_t maxLeaves,
                                                     bool* tooLarge, std::string* error) {
        (void)maxLeaves;
        *tooLarge = false;
        return Read(instance, path, error);
    }
    // Applies several requests in one durable commit. Each request is atomic on
    // its own: the answer holds one outcome per request. When the commit itself
    // fails no request is applied and each outcome carries the error.
    virtual std::vector<TreeOutcome> Commit(const std::vector<TreeRequest>& requests) = 0;
    virtual void Close() {}

    // A store whose Commit makes its writes visible at once but leaves them
    // to reach the disk at the next Flush (true): its writer commits the next
    // group while the disk takes this one, and answers a request only after
    // a Flush that began after its commit. Commit itself is durable when
    // false.
    virtual bool FlushesSeparately() const { return false; }
    // Makes every commit made so far survive a power loss; false with *error.
    virtual bool Flush(std::string* error) {
        (void)error;
        return true;
    }

    // A store shared by several processes (true) reports every committed
    // request, its own and the other processes', through WatchChanges, and its
    // writer leaves the listeners to that feed. A private store (false) has
    // one writer, which tells the listeners itself.
    virtual bool Shared() const { return false; }
    // Starts reporting committed requests to sink, in commit order, from now
    // on; onLost is called when the feed breaks (changes may have been
    // missed, so listeners must start over). False with *error when the feed
    // cannot start.
    virtual bool WatchChanges(TreeChangeSink sink, std::function<void()> onLost,
                              std::string* error) {
        (void)sink;
        (void)onLost;
        if (error) *error = "store: this store has no change feed";
        return false;
    }
    // The value at path together with the feed position it includes: every
    // request reported at a later position came after this value.
    virtual std::optional<nlohmann::json> ReadWithPosition(const std::string& instance,
                                                           const TreePath& path, uint64_t* position,
                                                           std::string* error) {
        *position = 0;
        return Read(instance, path, error);
    }
};

}  // namespace twinsight::cloud
