#include "SqliteTreeStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "TreeRows.h"

namespace twinsight::cloud {

// One SQLite connection with its prepared statements.
struct SqliteTreeStore::Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* selectRange = nullptr;
    sqlite3_stmt* deleteRange = nullptr;
    sqlite3_stmt* deleteOne = nullptr;
    sqlite3_stmt* insert = nullptr;
    // The writer's transaction steps, prepared once rather than parsed for
    // every group and request.
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* savepoint = nullptr;
    sqlite3_stmt* release = nullptr;
    sqlite3_stmt* rollbackTo = nullptr;
    ~Connection() {
        for (sqlite3_stmt* s : {selectRange, deleteRange, deleteOne, insert, begin, commit,
                                rollback, savepoint, release, rollbackTo})
            if (s) sqlite3_finalize(s);
        if (db) sqlite3_close_v2(db);
    }
    bool Prepare(const char* sql, sqlite3_stmt** statement) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) ==
               SQLITE_OK;
    }
    // Runs a statement without results; false with *error.
    bool Step(sqlite3_stmt* statement, std::string* error) {
        int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (rc == SQLITE_DONE) return true;
        if (error) *error = std::string("store: ") + sqlite3_errmsg(db);
        return false;
    }
    bool Exec(const char* sql, std::string* error) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            if (error) *error = std::string("store: ") + (message ? message : sqlite3_errmsg(db));
            sqlite3_free(message);
            return false;
        }
        return true;
    }
};

namespace {

// Binds instance, the node's key and the key range of its descendants.
void BindRange(sqlite3_stmt* s, const std::string& instance, const std::string& storeKey) {
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, instance.c_str(), static_cast<int>(instance.size()), SQLITE_TRANSIENT);
    auto [lo, hi] = TreeRows::DescendantRange(storeKey);
    sqlite3_bind_text(s, 2, storeKey.c_str(), static_cast<int>(storeKey.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, lo.c_str(), static_cast<int>(lo.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 4, hi.c_str(), static_cast<int>(hi.size()), SQLITE_TRANSIENT);
}

}  // namespace

SqliteTreeStore::SqliteTreeStore() = default;
SqliteTreeStore::~SqliteTreeStore() {
    Close();
}

std::unique_ptr<SqliteTreeStore::Connection> SqliteTreeStore::OpenConnection(std::string* error) {
    // SQLite's memory statistics take one lock of the whole process at
    // every allocation: with many threads reading at once they would wait
    // on each other there. Nothing here reads the statistics. (Only
    // possible before SQLite starts; later it is simply refused.)
    static std::once_flag statisticsOff;
    std::call_once(statisticsOff, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    auto c = std::make_unique<Connection>();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file_.string().c_str(), &c->db, flags, nullptr) != SQLITE_OK) {
        if (error) *error = "store: cannot open " + file_.string() + ": " + sqlite3_errmsg(c->db);
        return nullptr;
    }
    sqlite3_busy_timeout(c->db, 10000);
    // NORMAL: a commit writes the log without an fsync; a durable store
    // fsyncs it in Flush (what FULL would do inside each commit).
    // A new store takes 1 KB pages: a commit touches a few small rows on
    // each of several pages, and the log holds each of those pages whole, so
    // smaller pages mean less to write and flush per commit (a quarter of
    // it). A store made earlier keeps the page size it was made with.
    if (!c->Exec("PRAGMA page_size=1024; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;",
                 error))
        return nullptr;
    if (!c->Exec("CREATE TABLE IF NOT EXISTS nodes (inst TEXT NOT NULL, path TEXT NOT NULL, "
                 "value TEXT NOT NULL, PRIMARY KEY (inst, path)) WITHOUT ROWID;",
                 error))
        return nullptr;
    // Two index ranges, not one OR, so SQLite seeks instead of scanning the instance.
    std::string select =
        "SELECT path, value FROM nodes WHERE inst = ?1 AND path = ?2 UNION ALL "
        "SELECT path, value FROM nodes WHERE inst = ?1 AND path >= ?3 AND path < ?4";
    std::string del =
        "DELETE FROM nodes WHERE inst = ?1 AND path >= ?3 AND path < ?4 AND ?2 IS NOT NULL";
    if (!c->Prepare(select.c_str(), &c->selectRange) || !c->Prepare(del.c_str(), &c->deleteRange) ||
        !c->Prepare("DELETE FROM nodes WHERE inst = ?1 AND path = ?2", &c->deleteOne) ||
        !c->Prepare("INSERT OR REPLACE INTO nodes (inst, path, value) VALUES (?1, ?2, ?3)",
                    &c->insert) ||
        !c->Prepare("BEGIN IMMEDIATE", &c->begin) || !c->Prepare("COMMIT", &c->commit) ||
        !c->Prepare("ROLLBACK", &c->rollback) || !c->Prepare("SAVEPOINT request", &c->savepoint) ||
        !c->Prepare("RELEASE request", &c->release) ||
        !c->Prepare("ROLLBACK TO request", &c->rollbackTo)) {
        if (error) *error = std::string("store: ") + sqlite3_errmsg(c->db);
        return nullptr;
    }
    return c;
}

std::string SqliteTreeStore::PragmaValue(Connection& c, const char* pragma) {
    std::string value;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(c.db, pragma, -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
        value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return value;
}

bool SqliteTreeStore::Open(const std::filesystem::path& file, bool fullSync, std::string* error) {
    Close();
    file_ = file;
    fullSync_ = fullSync;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    writer_ = OpenConnection(error);
    if (!writer_) return false;
    // A quick look at the file proves it is a healthy store before serving.
    std::string check = PragmaValue(*writer_, "PRAGMA quick_check");
    if (check != "ok") {
        if (error) *error = "store: integrity check failed: " + check;
        writer_.reset();
        return false;
    }
    checkpointer_ = OpenConnection(error);
    if (!checkpointer_ || !writer_->Exec("PRAGMA wal_autocheckpoint=0", error) ||
        (fullSync_ && !OpenLog(error))) {
        checkpointer_.reset();
        writer_.reset();
        return false;
    }
    // Replaces SQLite's own checkpoints at commit (turned off above).
    sqlite3_wal_hook(writer_->db, &SqliteTreeStore::OnLogGrown, this);
    logPages_ = 0;
    longLog_ =
        kLongLogBytes / std::max(512, std::atoi(PragmaValue(*writer_, "PRAGMA page_size").c_str()));
    checkpointStop_ = false;
    checkpointThread_ = std::thread([this] { RunCheckpoints(); });
    return true;
}

void SqliteTreeStore::RunCheckpoints() {
    std::unique_lock<std::mutex> lock(checkpointMutex_);
    while (!checkpointStop_) {
        checkpointWake_.wait_for(lock, std::chrono::milliseconds(250));
        if (checkpointStop_) break;
        lock.unlock();
        // Passive: copies what it can without holding up the writer or readers.
        sqlite3_wal_checkpoint_v2(checkpointer_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                  nullptr);
        lock.lock();
    }
}

bool SqliteTreeStore::OpenLog(std::string* error) {
    // The writer's first read made the log file (WAL mode keeps it while
    // any connection is open).
    std::string log = file_.string() + "-wal";
    logFd_ = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
    if (logFd_ < 0) {
        if (error) *error = "store: cannot open " + log + ": " + std::strerror(errno);
        return false;
    }
    // The log may be new: its name in the folder must survive a power loss too.
    std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : ".";
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool synced = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
    if (!synced) {
        if (error) *error = "store: cannot sync " + folder.string() + ": " + std::strerror(errno);
        ::close(logFd_);
        logFd_ = -1;
        return false;
    }
    return true;
}

bool SqliteTreeStore::Flush(std::string* error) {
    if (!fullSync_) return true;
    if (logFd_ < 0) {
        if (error) *error = "store: closed";
        return false;
    }
    if (::fdatasync(logFd_) != 0) {
        if (error) *error = std::string("store: cannot flush the log: ") + std::strerror(errno);
        return false;
    }
    return true;
}

int SqliteTreeStore::OnLogGrown(void* self, sqlite3*, const char*, int pages) {
    auto* store = static_cast<SqliteTreeStore*>(self);
    // Half way to a long log the checkpoint thread starts copying, so little
    // is left for the writer when the log is long.
    if (store->logPages_ < store->longLog_ / 2 && pages >= store->longLog_ / 2)
        store->checkpointWake_.notify_one();
    store->logPages_ = pages;
    return SQLITE_OK;
}

void SqliteTreeStore::CatchUpCheckpoint() {
    // The checkpoint thread has copied most of the log already; what is left
    // is the last few groups and the database file's fsync.
    if (logPages_ < longLog_) return;
    int logged = 0, copied = 0;
    int rc = sqlite3_wal_checkpoint_v2(writer_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged,
                                       &copied);
    // Busy: the checkpoint thread is at it; the next group tries again.
    if (rc == SQLITE_OK && logged == copied) logPages_ = 0;
}

void SqliteTreeStore::Close() {
    {
        std::lock_guard<std::mutex> lock(checkpointMutex_);
        checkpointStop_ = true;
    }
    checkpointWake_.notify_all();
    if (checkpointThread_.joinable()) checkpointThread_.join();
    if (checkpointer_) {
        sqlite3_wal_checkpoint_v2(checkpointer_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                  nullptr);
        checkpointer_.reset();
    }
    std::lock_guard<std::mutex> lock(readersMutex_);
    readers_.clear();
    writer_.reset();
    if (logFd_ >= 0) ::close(logFd_);
    logFd_ = -1;
}

std::unique_ptr<SqliteTreeStore::Connection> SqliteTreeStore::TakeReader(std::string* error) {
    {
        std::lock_guard<std::mutex> lock(readersMutex_);
        if (!readers_.empty()) {
            auto c = std::move(readers_.back());
            readers_.pop_back();
            return c;
        }
    }
    return OpenConnection(error);
}

void SqliteTreeStore::ReturnReader(std::unique_ptr<Connection> c) {
    std::lock_guard<std::mutex> lock(readersMutex_);
    if (readers_.size() < 64) readers_.push_back(std::move(c));
}

std::optional<nlohmann::json> SqliteTreeStore::Read(const std::string& instance,
                                                    const TreePath& path, std::string* error) {
    bool tooLarge = false;
    return ReadAtMost(instance, path, SIZE_MAX, &tooLarge, error);
}

std::optional<nlohmann::json> SqliteTreeStore::ReadAtMost(const std::string& instance,
                                                          const TreePath& path, size_t maxLeaves,
                                                          bool* tooLarge, std::string* error) {
    *tooLarge = false;
    auto c = TakeReader(error);
    if (!c) return std::nullopt;
    std::string key = path.StoreKey();
    BindRange(c->selectRange, instance, key);
    TreeRows rows(key);
    int rc;
    bool failed = false;
    size_t leaves = 0;
    while ((rc = sqlite3_step(c->selectRange)) == SQLITE_ROW) {
        if (++leaves > maxLeaves) {
            *tooLarge = true;
            break;
        }
        std::string_view rowPath(
            reinterpret_cast<const char*>(sqlite3_column_text(c->selectRange, 0)),
            static_cast<size_t>(sqlite3_column_bytes(c->selectRange, 0)));
        std::string_view text(reinterpret_cast<const char*>(sqlite3_column_text(c->selectRange, 1)),
                              static_cast<size_t>(sqlite3_column_bytes(c->selectRange, 1)));
        if (!rows.Add(rowPath, text, error)) {
            failed = true;
            break;
        }
    }
    if (!failed && !*tooLarge && rc != SQLITE_DONE) {
        failed = true;
        if (error) *error = std::string("store: ") + sqlite3_errmsg(c->db);
    }
    sqlite3_reset(c->selectRange);
    ReturnReader(std::move(c));
    if (failed || *tooLarge) return std::nullopt;
    return rows.Take();
}

bool SqliteTreeStore::SetNode(Connection& c, const std::string& instance, const TreePath& path,
                              const nlohmann::json& value, std::string* error) {
    auto fail = [&]() {
        if (error) *error = std::string("store: ") + sqlite3_errmsg(c.db);
        return false;
    };
    std::string key = path.StoreKey();
    BindRange(c.deleteRange, instance, key);
    if (sqlite3_step(c.deleteRange) != SQLITE_DONE) return fail();
    // The node itself and any leaf above it give way (a value cannot hold children).
    for (const std::string& ancestor : TreeRows::SelfAndAncestors(path)) {
        sqlite3_reset(c.deleteOne);
        sqlite3_bind_text(c.deleteOne, 1, instance.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(c.deleteOne, 2, ancestor.c_str(), static_cast<int>(ancestor.size()),
                          SQLITE_TRANSIENT);
        if (sqlite3_step(c.deleteOne) != SQLITE_DONE) return fail();
    }
    auto leaves = TreeRows::Flatten(value, key);
    for (const auto& [leafPath, text] : leaves) {
        sqlite3_reset(c.insert);
        sqlite3_bind_text(c.insert, 1, instance.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(c.insert, 2, leafPath.c_str(), static_cast<int>(leafPath.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(c.insert, 3, text.c_str(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        if (sqlite3_step(c.insert) != SQLITE_DONE) return fail();
    }
    return true;
}

int SqliteTreeStore::Exists(Connection& c, const std::string& instance, const TreePath& path,
                            std::string* error) {
    BindRange(c.selectRange, instance, path.StoreKey());
    int rc = sqlite3_step(c.selectRange);
    sqlite3_reset(c.selectRange);
    if (rc == SQLITE_ROW) return 1;
    if (rc == SQLITE_DONE) return 0;
    if (error) *error = std::string("store: ") + sqlite3_errmsg(c.db);
    return -1;
}

std::vector<TreeOutcome> SqliteTreeStore::Commit(const std::vector<TreeRequest>& requests) {
    std::vector<TreeOutcome> outcomes(requests.size());
    auto failAll = [&](const std::string& why) {
        for (auto& o : outcomes) o = TreeOutcome{false, false, why};
        return outcomes;
    };
    if (!writer_) return failAll("store: closed");
    CatchUpCheckpoint();
    Connection& c = *writer_;
    std::string error;
    if (!c.Step(c.begin, &error)) return failAll(error);
    TreeRows::Steps steps{
        [&](const std::string& instance, const TreePath& path, std::string* why) {
            return Exists(c, instance, path, why);
        },
        [&](const std::string& instance, const TreePath& path, const nlohmann::json& value,
            std::string* why) { return SetNode(c, instance, path, value, why); }};
    for (size_t i = 0; i < requests.size(); ++i) {
        TreeOutcome& outcome = outcomes[i];
        // Each request in a savepoint of its own: one that fails is undone
        // alone, and the others of the group still commit.
        if (!c.Step(c.savepoint, &error)) {
            c.Step(c.rollback, nullptr);
            return failAll(error);
        }
        bool ok = TreeRows::Apply(requests[i], steps, &outcome);
        // Some errors (a full disk, a failed write) end the whole
        // transaction: the group's earlier requests are gone with it.
        if (!ok && sqlite3_get_autocommit(c.db)) return failAll(std::string(outcome.error));
        if (!ok) c.Step(c.rollbackTo, nullptr);
        c.Step(c.release, nullptr);
        outcome.applied = ok;
    }
    if (!c.Step(c.commit, &error)) {
        c.Step(c.rollback, nullptr);
        return failAll(error);
    }
    return outcomes;
}

}  // namespace twinsight::cloud
