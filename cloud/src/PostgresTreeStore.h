#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TreeStore.h"

namespace twinsight::cloud {

// How the PostgreSQL store reaches its server.
struct PostgresStoreOptions {
    std::string url;                // postgresql://USER[:PASSWORD]@HOST:PORT/DB
    int statementTimeoutMs = 5000;  // bounds every statement, lock waits included
    int connectTimeoutSeconds = 5;
    int readConnections = 16;  // pooled reader connections of this process
};

// The tree store on a PostgreSQL server that several twinsight-cloud
// processes share. Rows are laid out as in the SQLite store (one row per
// leaf, keyed by instance and path in byte order), so a subtree is one index
// range.
//
// A commit is one call of a function of the store's own (ts_apply) in a
// transaction of its own, so one round trip. It first takes advisory locks on
// the nodes it checks or writes (exclusive) and on the nodes above them
// (shared), all at once and in the same order in every process: a request's
// conditions and writes see no other process's half-done work on related
// nodes, as with the single SQLite writer, while commits on unrelated nodes
// run side by side. The requests' rows are worked out here (several requests
// without conditions become one net change), so the server runs a few
// statements per commit. Just before it appends the applied writes to a
// change log it takes one more lock, held until it has committed, so the
// log is in commit order over all processes; it then notifies, and a feed
// thread on a LISTEN connection reads the log in order and reports every
// commit, its own and the other processes', to the listeners of this
// process. When the server refuses a request the commit is made again with
// each request under a savepoint of its own, so that request fails alone.
//
// Connection loss and statement time-outs fail the call with an error that
// begins with kStoreUnavailable; connections are opened again on later calls,
// so the process recovers when the server is back.
class PostgresTreeStore : public TreeStore {
  public:
    PostgresTreeStore();
    ~PostgresTreeStore() override;

    // Connects and creates the tables when missing. False with *error when
    // the server cannot be reached or refuses.
    bool Open(const PostgresStoreOptions& options, std::string* error);
    void Close() override;

    std::optional<nlohmann::json> Read(const std::string& instance, const TreePath& path,
                                       std::string* error) override;
    std::vector<TreeOutcome> Commit(const std::vector<TreeRequest>& requests) override;
    bool Shared() const override { return true; }
    bool WatchChanges(TreeChangeSink sink, std::function<void()> onLost,
                      std::string* error) override;
    std::optional<nlohmann::json> ReadWithPosition(const std::string& instance,
                                                   const TreePath& path, uint64_t* position,
                                                   std::string* error) override;

    // The address with any password masked, for logs and errors.
    static std::string Redacted(const std::string& url);

  private:
    struct Connection;
    std::unique_ptr<Connection> Connect(std::string* error);
    // A healthy writer connection, made anew when the last one broke; false with *error.
    bool ReadyWriter(std::string* error);
    // Fails every outcome with why and leaves the writer ready for the next
    // commit (its transaction undone, or the connection dropped when broken).
    std::vector<TreeOutcome> FailAll(std::vector<TreeOutcome>& outcomes, const std::string& why);
    // Commits each request under a savepoint of its own, so a request the
    // server refuses fails alone.
    std::vector<TreeOutcome> CommitEach(const std::vector<TreeRequest>& requests);
    std::unique_ptr<Connection> TakeReader(std::string* error);
    void ReturnReader(std::unique_ptr<Connection> c);
    bool ReadRows(Connection& c, const std::string& instance, const TreePath& path,
                  nlohmann::json* value, std::string* error);
    void RunFeed();
    // Reads the change log past feedPosition_ and reports it; false when the
    // connection failed.
    bool DrainFeed(Connection& c);
    void PruneChanges(Connection& c);

    PostgresStoreOptions options_;
    std::unique_ptr<Connection> writer_;
    std::mutex readersMutex_;
    std::condition_variable readerFree_;
    std::vector<std::unique_ptr<Connection>> readers_;
    int readersOut_ = 0;
    bool open_ = false;

    TreeChangeSink sink_;
    std::function<void()> onLost_;
    std::thread feedThread_;
    std::mutex feedMutex_;
    std::condition_variable feedWake_;
    bool feedStop_ = false;
    std::atomic<bool> feedUp_{false};
    uint64_t feedPosition_ = 0;
};

}  // namespace twinsight::cloud
