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
// The writer connection commits groups of requests (one fsync for many
// writes); readers use a pool of connections and never wait for the writer.
// Checkpoints (copying the log back into the database file) run on a
// thread of their own, so no commit waits for one.
class SqliteTreeStore : public TreeStore {
  public:
    SqliteTreeStore();
    ~SqliteTreeStore() override;

    // Opens (creating when needed) the database file. fullSync picks
    // synchronous=FULL over NORMAL. False with *error when the file cannot be
    // opened or is not a store.
    bool Open(const std::filesystem::path& file, bool fullSync, std::string* error);
    void Close() override;

    std::optional<nlohmann::json> Read(const std::string& instance, const TreePath& path,
                                       std::string* error) override;
    std::vector<TreeOutcome> Commit(const std::vector<TreeRequest>& requests) override;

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
};

}  // namespace twinsight::cloud
