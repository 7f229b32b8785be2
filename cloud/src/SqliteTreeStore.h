#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "TreeStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace twinsight::cloud {

// The tree store in one SQLite file (WAL). Each leaf of a tree is one row
// keyed by instance and path ("/a/b"), so a subtree is one range of the
// primary key: reading, replacing and removing a node touch only its rows.
// The writer connection commits groups of requests; readers use a pool of
// connections and never wait for the writer. A durable store (fullSync)
// flushes the log with its own fsync (Flush) rather than inside each commit,
// so the writer can commit the next group while the disk takes the last
// ones, and one fsync serves every group committed meanwhile. Checkpoints
// (copying the log back into the database file) run on a thread of their
// own, so commits rarely wait for one; once the log has grown large the
// writer finishes the copy between two groups, so the next commit starts
// the log over and the log stays a few megabytes that are written in place.
class SqliteTreeStore : public TreeStore {
  public:
    SqliteTreeStore();
    ~SqliteTreeStore() override;

    // Opens (creating when needed) the database file. fullSync: every
    // commit survives a power loss once Flush has run after it (the log is
    // fsynced, as synchronous=FULL would at each commit); otherwise commits
    // survive a crash of the process, and the last ones may be lost with
    // the power (synchronous=NORMAL). False with *error when the file cannot
    // be opened or is not a store.
    bool Open(const std::filesystem::path& file, bool fullSync, std::string* error);
    void Close() override;

    std::optional<nlohmann::json> ReadAtMost(const std::string& instance, const TreePath& path,
                                             size_t maxLeaves, bool* tooLarge,
                                             std::string* error) override;
    std::optional<nlohmann::json> Read(const std::string& instance, const TreePath& path,
                                       std::string* error) override;
    std::vector<TreeOutcome> Commit(const std::vector<TreeRequest>& requests) override;
    bool FlushesSeparately() const override { return fullSync_; }
    bool Flush(std::string* error) override;

  private:
    struct Connection;
    std::unique_ptr<Connection> OpenConnection(std::string* error);
    std::unique_ptr<Connection> TakeReader(std::string* error);
    void ReturnReader(std::unique_ptr<Connection> c);
    // 1 when the node exists, 0 when absent, -1 on a store error.
    int Exists(Connection& c, const std::string& instance, const TreePath& path,
               std::string* error);
    bool SetNode(Connection& c, const std::string& instance, const TreePath& path,
                 const nlohmann::json& value, std::string* error);

    void RunCheckpoints();
    // Between two groups: once the log is long, copies the rest of it into
    // the database file, so the next commit starts the log over.
    void CatchUpCheckpoint();
    static int OnLogGrown(void* self, sqlite3* db, const char* name, int pages);
    // The first column of a one-row pragma ("" when it gives none).
    static std::string PragmaValue(Connection& c, const char* pragma);
    // Opens the log for Flush; false with *error.
    bool OpenLog(std::string* error);

    std::filesystem::path file_;
    bool fullSync_ = true;
    std::unique_ptr<Connection> writer_;
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Connection>> readers_;
    std::unique_ptr<Connection> checkpointer_;
    std::thread checkpointThread_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool checkpointStop_ = false;
    // Pages in the log after the last commit (told by SQLite's log hook),
    // and how many make it long (about 8 MB, whatever the page size).
    int logPages_ = 0;
    static constexpr int kLongLogBytes = 8 << 20;
    int longLog_ = 2048;
    // The log file, opened once for Flush's fsync (any descriptor of a
    // file flushes all of it).
    int logFd_ = -1;
};

}  // namespace twinsight::cloud
