#include "PostgresTreeStore.h"

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <cstring>

#include "TreeRows.h"

namespace twinsight::cloud {

namespace {

// The advisory lock every commit holds: one commit at a time over all processes.
constexpr int64_t kCommitLock = 0x74735F636C6F7564;  // "ts_cloud"
// Held only while one process creates the tables.
constexpr int64_t kSchemaLock = 0x74735F736368656D;  // "ts_schem"
constexpr const char* kChannel = "twinsight_changes";
// Applies a commit's requests on the server in one call, so a group costs a
// few round trips however many requests it holds. $1 is a JSON list of
// requests, each {"c": conditions, "s": sets, "w": writes for the change log};
// a condition is {"i","k","lo","hi","m"} (instance, node key, descendant
// range, must exist), a set {"i","lo","hi","a","l"} (instance, range, the
// keys of the node and those above it, the [path, value] rows to insert).
// Each request runs in a block of its own (a subtransaction), so a failed one
// leaves no trace; time-outs fail the whole call. The paths compare in the
// columns' byte order ("C"), so every probe is one range of the primary key. Answers one outcome
// per request and logs and notifies the applied ones.
constexpr const char* kApplyFunction = R"SQL(
CREATE OR REPLACE FUNCTION ts_apply(requests json) RETURNS json LANGUAGE plpgsql AS $fn$
DECLARE
  r json; c json; s json; held boolean;
  outcomes json[] := '{}';
  logged json[] := '{}';
BEGIN
  FOR r IN SELECT * FROM json_array_elements(requests) LOOP
    BEGIN
      FOR c IN SELECT * FROM json_array_elements(r->'c') LOOP
        -- Two index probes: the node itself, then its descendants' range.
        SELECT EXISTS (SELECT 1 FROM nodes WHERE inst = (c->>'i') AND path = (c->>'k')) OR
               EXISTS (SELECT 1 FROM nodes WHERE inst = (c->>'i') AND
                       path >= (c->>'lo') AND path < (c->>'hi')) INTO held;
        IF held <> (c->>'m')::boolean THEN
          RAISE EXCEPTION USING ERRCODE = 'TS001', MESSAGE =
            CASE WHEN (c->>'m')::boolean THEN 'node does not exist' ELSE 'node already exists' END;
        END IF;
      END LOOP;
      FOR s IN SELECT * FROM json_array_elements(r->'s') LOOP
        DELETE FROM nodes WHERE inst = (s->>'i') AND
          path >= (s->>'lo') AND path < (s->>'hi');
        DELETE FROM nodes WHERE inst = (s->>'i') AND
          path = ANY (ARRAY(SELECT json_array_elements_text(s->'a')));
        INSERT INTO nodes (inst, path, value) SELECT s->>'i', e->>0, e->>1
          FROM json_array_elements(s->'l') AS e
          ON CONFLICT (inst, path) DO UPDATE SET value = EXCLUDED.value;
      END LOOP;
      outcomes := outcomes || json_build_object('ok', true);
      logged := logged || (r->'w');
    EXCEPTION
      WHEN query_canceled OR lock_not_available OR admin_shutdown THEN RAISE;
      WHEN SQLSTATE 'TS001' THEN
        outcomes := outcomes || json_build_object('ok', false, 'condition', true, 'error', SQLERRM);
      WHEN OTHERS THEN
        outcomes := outcomes || json_build_object('ok', false, 'error', 'store: ' || SQLERRM);
    END;
  END LOOP;
  IF array_length(logged, 1) > 0 THEN
    INSERT INTO changes (writes) VALUES (array_to_json(logged)::text);
    PERFORM pg_notify('twinsight_changes', '');
  END IF;
  RETURN array_to_json(outcomes);
END
$fn$;
)SQL";
// Change-log rows read per query; a longer backlog takes several.
constexpr int kFeedBatch = 500;
// How long the change log keeps a commit. A feed further behind than this has
// long been declared lost (its connection would have failed), so nothing
// still needs the older rows.
constexpr const char* kChangeLogKeep = "10 minutes";

// A libpq result freed when it goes out of scope.
class Result {
  public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() {
        if (r_) PQclear(r_);
    }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    PGresult* get() const { return r_; }
    bool Ok() const {
        ExecStatusType s = r_ ? PQresultStatus(r_) : PGRES_FATAL_ERROR;
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
    int Rows() const { return r_ ? PQntuples(r_) : 0; }
    std::string_view Text(int row, int column) const {
        return {PQgetvalue(r_, row, column), static_cast<size_t>(PQgetlength(r_, row, column))};
    }

  private:
    PGresult* r_;
};

std::string Trimmed(const char* text) {
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

nlohmann::json WriteToJson(const TreeWrite& w) {
    return {{"k", w.kind == TreeWrite::Kind::Set ? "set" : "update"},
            {"i", w.instance},
            {"p", w.path.Keys()},
            {"v", w.value}};
}

std::optional<TreeWrite> WriteFromJson(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("p") || !j["p"].is_array()) return std::nullopt;
    TreeWrite w;
    w.kind = j.value("k", "set") == "update" ? TreeWrite::Kind::Update : TreeWrite::Kind::Set;
    w.instance = j.value("i", "");
    std::vector<std::string> keys;
    for (const auto& k : j["p"])
        if (k.is_string()) keys.push_back(k.get<std::string>());
    w.path = TreePath(std::move(keys));
    w.value = j.contains("v") ? j["v"] : nlohmann::json();
    return w;
}

}  // namespace

// One server connection; its statements are prepared once it is made.
struct PostgresTreeStore::Connection {
    PGconn* conn = nullptr;
    ~Connection() {
        if (conn) PQfinish(conn);
    }
    bool Healthy() const { return conn && PQstatus(conn) == CONNECTION_OK; }

    // The error of the last call, marked unavailable when the connection is
    // gone or the server gave up waiting (time-outs, shutdown, lost links).
    std::string Failure(const PGresult* r) const {
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        std::string message = Trimmed(r && PQresultErrorMessage(r)[0] ? PQresultErrorMessage(r)
                                                                      : PQerrorMessage(conn));
        bool unavailable = !Healthy() || !state ||
                           std::strncmp(state, "08", 2) == 0 ||   // connection
                           std::strcmp(state, "57014") == 0 ||    // statement time-out
                           std::strcmp(state, "55P03") == 0 ||    // lock time-out
                           std::strncmp(state, "57P", 3) == 0 ||  // server shutting down
                           std::strcmp(state, "53300") == 0;      // too many connections
        return (unavailable ? std::string(kStoreUnavailable) + ": " : std::string("store: ")) +
               message;
    }
    bool Exec(const char* sql, std::string* error) {
        Result r(PQexec(conn, sql));
        if (r.Ok()) return true;
        if (error) *error = Failure(r.get());
        return false;
    }
    Result Run(const char* name, std::initializer_list<std::string_view> params) {
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<std::string> owned(params.begin(), params.end());
        for (const auto& p : owned) {
            values.push_back(p.c_str());
            lengths.push_back(static_cast<int>(p.size()));
        }
        return Result(PQexecPrepared(conn, name, static_cast<int>(values.size()), values.data(),
                                     lengths.data(), nullptr, 0));
    }
};

PostgresTreeStore::PostgresTreeStore() = default;

PostgresTreeStore::~PostgresTreeStore() {
    Close();
}

std::string PostgresTreeStore::Redacted(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    size_t start = scheme + 3;
    size_t at = url.find('@', start);
    size_t slash = url.find('/', start);
    if (at == std::string::npos || (slash != std::string::npos && slash < at)) return url;
    size_t colon = url.find(':', start);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon + 1) + "***" + url.substr(at);
}

std::unique_ptr<PostgresTreeStore::Connection> PostgresTreeStore::Connect(std::string* error) {
    std::string timeout = std::to_string(std::max(1, options_.connectTimeoutSeconds));
    const char* keys[] = {"dbname", "connect_timeout", "application_name", nullptr};
    const char* values[] = {options_.url.c_str(), timeout.c_str(), "twinsight-cloud", nullptr};
    auto c = std::make_unique<Connection>();
    c->conn = PQconnectdbParams(keys, values, 1);
    if (!c->Healthy()) {
        if (error)
            *error = std::string(kStoreUnavailable) + ": cannot connect to " +
                     Redacted(options_.url) + ": " + Trimmed(PQerrorMessage(c->conn));
        return nullptr;
    }
    // The server's notices ("already exists, skipping", shutdown notes) are
    // no news to anybody reading this process's output.
    PQsetNoticeProcessor(
        c->conn, [](void*, const char*) {}, nullptr);
    std::string ms = std::to_string(std::max(1, options_.statementTimeoutMs));
    std::string settings = "SET statement_timeout = " + ms + "; SET lock_timeout = " + ms +
                           "; SET idle_in_transaction_session_timeout = " + ms +
                           "; SET client_min_messages = warning;";
    if (!c->Exec(settings.c_str(), error)) return nullptr;
    return c;
}

namespace {
// Prepares the statements every connection uses; false with *error.
bool Prepare(PGconn* conn, std::string* error) {
    struct Statement {
        const char* name;
        const char* sql;
        int params;
    };
    // $2 is the node's key, [$3, $4) the key range of its descendants.
    static const Statement kStatements[] = {
        {"read",
         "SELECT path, value FROM nodes WHERE inst = $1 AND (path = $2 OR (path >= $3 AND "
         "path < $4))",
         4},
        {"apply", "SELECT ts_apply($1::json)", 1},
        {"changes", "SELECT seq, writes FROM changes WHERE seq > $1 ORDER BY seq LIMIT $2", 2},
    };
    for (const auto& s : kStatements) {
        Result r(PQprepare(conn, s.name, s.sql, s.params, nullptr));
        if (!r.Ok()) {
            if (error)
                *error = "store: cannot prepare " + std::string(s.name) + ": " +
                         Trimmed(PQresultErrorMessage(r.get()));
            return false;
        }
    }
    return true;
}
}  // namespace

bool PostgresTreeStore::Open(const PostgresStoreOptions& options, std::string* error) {
    Close();
    options_ = options;
    auto c = Connect(error);
    if (!c) return false;
    // Byte order ("C") for paths, so a subtree stays one index range.
    std::string schema = "SELECT pg_advisory_lock(" + std::to_string(kSchemaLock) +
                         ");"
                         "CREATE TABLE IF NOT EXISTS nodes (inst TEXT COLLATE \"C\" NOT NULL, "
                         "path TEXT COLLATE \"C\" NOT NULL, value TEXT NOT NULL, "
                         "PRIMARY KEY (inst, path));"
                         "CREATE TABLE IF NOT EXISTS changes (seq BIGSERIAL PRIMARY KEY, "
                         "at TIMESTAMPTZ NOT NULL DEFAULT now(), writes TEXT NOT NULL);"
                         "SELECT pg_advisory_unlock(" +
                         std::to_string(kSchemaLock) + ");";
    std::string unlock = "SELECT pg_advisory_unlock(" + std::to_string(kSchemaLock) + ")";
    std::string lock = "SELECT pg_advisory_lock(" + std::to_string(kSchemaLock) + ")";
    if (!c->Exec(schema.c_str(), error) || !c->Exec(lock.c_str(), error)) return false;
    bool made = c->Exec(kApplyFunction, error);
    c->Exec(unlock.c_str(), nullptr);
    if (!made || !Prepare(c->conn, error)) return false;
    writer_ = std::move(c);
    open_ = true;
    return true;
}

void PostgresTreeStore::Close() {
    {
        std::lock_guard<std::mutex> lock(feedMutex_);
        feedStop_ = true;
    }
    feedWake_.notify_all();
    if (feedThread_.joinable()) feedThread_.join();
    feedUp_ = false;
    {
        std::lock_guard<std::mutex> lock(readersMutex_);
        readers_.clear();
        open_ = false;
    }
    readerFree_.notify_all();
    writer_.reset();
}

std::unique_ptr<PostgresTreeStore::Connection> PostgresTreeStore::TakeReader(std::string* error) {
    {
        std::unique_lock<std::mutex> lock(readersMutex_);
        bool free = readerFree_.wait_for(
            lock, std::chrono::milliseconds(std::max(1, options_.statementTimeoutMs)),
            [&] { return !open_ || !readers_.empty() || readersOut_ < options_.readConnections; });
        if (!open_) {
            if (error) *error = "store: closed";
            return nullptr;
        }
        if (!free) {
            if (error) *error = std::string(kStoreUnavailable) + ": every connection is busy";
            return nullptr;
        }
        ++readersOut_;
        if (!readers_.empty()) {
            auto c = std::move(readers_.back());
            readers_.pop_back();
            return c;
        }
    }
    auto c = Connect(error);
    if (c && !Prepare(c->conn, error)) c.reset();
    if (!c) ReturnReader(nullptr);
    return c;
}

void PostgresTreeStore::ReturnReader(std::unique_ptr<Connection> c) {
    std::vector<std::unique_ptr<Connection>> stale;
    {
        std::lock_guard<std::mutex> lock(readersMutex_);
        --readersOut_;
        if (c && c->Healthy() && open_) {
            readers_.push_back(std::move(c));
        } else if (c) {
            // A broken connection is dropped, and the idle ones with it: they
            // were made to the same server and went with it (a restart), so
            // the next callers open fresh ones rather than fail on each.
            stale = std::move(readers_);
            readers_.clear();
        }
    }
    readerFree_.notify_one();
}

bool PostgresTreeStore::ReadRows(Connection& c, const std::string& instance, const TreePath& path,
                                 nlohmann::json* value, std::string* error) {
    std::string key = path.StoreKey();
    auto [lo, hi] = TreeRows::DescendantRange(key);
    Result r = c.Run("read", {instance, key, lo, hi});
    if (!r.Ok()) {
        if (error) *error = c.Failure(r.get());
        return false;
    }
    TreeRows rows(key);
    for (int i = 0; i < r.Rows(); ++i)
        if (!rows.Add(r.Text(i, 0), r.Text(i, 1), error)) return false;
    *value = rows.Take();
    return true;
}

std::optional<nlohmann::json> PostgresTreeStore::Read(const std::string& instance,
                                                      const TreePath& path, std::string* error) {
    // A pooled connection may have died while idle (a server restart); a
    // read is safe to repeat once on a fresh one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto c = TakeReader(error);
        if (!c) return std::nullopt;
        nlohmann::json value;
        bool ok = ReadRows(*c, instance, path, &value, error);
        bool broken = !c->Healthy();
        ReturnReader(std::move(c));
        if (ok) return value;
        if (!broken) break;
    }
    return std::nullopt;
}

std::optional<nlohmann::json> PostgresTreeStore::ReadWithPosition(const std::string& instance,
                                                                  const TreePath& path,
                                                                  uint64_t* position,
                                                                  std::string* error) {
    // A listener taken while the feed is down could miss the commits the
    // feed skips when it comes back.
    if (!feedUp_) {
        if (error) *error = std::string(kStoreUnavailable) + ": change feed not connected";
        return std::nullopt;
    }
    auto c = TakeReader(error);
    if (!c) return std::nullopt;
    nlohmann::json value;
    // One snapshot for both, so the value holds exactly the commits up to the position.
    bool ok = c->Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", error);
    if (ok) {
        Result r(PQexec(c->conn, "SELECT coalesce(max(seq), 0) FROM changes"));
        ok = r.Ok() && r.Rows() == 1;
        if (ok)
            *position = std::stoull(std::string(r.Text(0, 0)));
        else if (error)
            *error = c->Failure(r.get());
    }
    ok = ok && ReadRows(*c, instance, path, &value, error);
    if (c->Healthy()) c->Exec(ok ? "COMMIT" : "ROLLBACK", nullptr);
    ReturnReader(std::move(c));
    if (!ok) return std::nullopt;
    return value;
}

std::vector<TreeOutcome> PostgresTreeStore::Commit(const std::vector<TreeRequest>& requests) {
    std::vector<TreeOutcome> outcomes(requests.size());
    auto failAll = [&](const std::string& why) {
        for (auto& o : outcomes) o = TreeOutcome{false, false, why};
        if (writer_ && writer_->Healthy())
            writer_->Exec("ROLLBACK", nullptr);
        else
            writer_.reset();
        return outcomes;
    };
    if (!open_) return failAll("store: closed");
    std::string error;
    std::string begin = "BEGIN; SELECT pg_advisory_xact_lock(" + std::to_string(kCommitLock) + ")";
    bool begun = false;
    // A connection that died while idle fails at BEGIN, before anything was
    // sent to commit, so one more try on a fresh connection is safe.
    for (int attempt = 0; attempt < 2 && !begun; ++attempt) {
        if (!writer_ || !writer_->Healthy()) {
            writer_ = Connect(&error);
            if (writer_ && !Prepare(writer_->conn, &error)) writer_.reset();
            if (!writer_) return failAll(error);
        }
        begun = writer_->Exec(begin.c_str(), &error);
        if (!begun && writer_->Healthy()) break;
    }
    if (!begun) return failAll(error);
    Connection& c = *writer_;
    // Each request as ts_apply takes it: the tree work (updates split into
    // their members, values into rows) is done here, the server only runs
    // it. A request that fails already here (a bad member path) is not sent.
    nlohmann::json batch = nlohmann::json::array();
    std::vector<size_t> sent;
    for (size_t i = 0; i < requests.size(); ++i) {
        nlohmann::json conditions = nlohmann::json::array();
        for (const auto& condition : requests[i].conditions) {
            std::string key = condition.path.StoreKey();
            auto [lo, hi] = TreeRows::DescendantRange(key);
            conditions.push_back({{"i", condition.instance},
                                  {"k", key},
                                  {"lo", lo},
                                  {"hi", hi},
                                  {"m", condition.mustExist}});
        }
        nlohmann::json sets = nlohmann::json::array();
        TreeRows::Steps steps{[](const std::string&, const TreePath&, std::string*) { return 0; },
                              [&sets](const std::string& instance, const TreePath& path,
                                      const nlohmann::json& value, std::string*) {
                                  std::string key = path.StoreKey();
                                  auto [lo, hi] = TreeRows::DescendantRange(key);
                                  nlohmann::json rows = nlohmann::json::array();
                                  for (auto& [leafPath, text] : TreeRows::Flatten(value, key))
                                      rows.push_back({std::move(leafPath), std::move(text)});
                                  sets.push_back({{"i", instance},
                                                  {"lo", lo},
                                                  {"hi", hi},
                                                  {"a", TreeRows::SelfAndAncestors(path)},
                                                  {"l", std::move(rows)}});
                                  return true;
                              }};
        if (!TreeRows::Apply(TreeRequest{{}, requests[i].writes}, steps, &outcomes[i])) continue;
        nlohmann::json writes = nlohmann::json::array();
        for (const auto& w : requests[i].writes) writes.push_back(WriteToJson(w));
        batch.push_back({{"c", std::move(conditions)}, {"s", std::move(sets)}, {"w", writes}});
        sent.push_back(i);
    }
    if (!sent.empty()) {
        Result applied =
            c.Run("apply", {batch.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
        if (!applied.Ok() || applied.Rows() != 1) return failAll(c.Failure(applied.get()));
        nlohmann::json answers = nlohmann::json::parse(applied.Text(0, 0), nullptr, false);
        if (!answers.is_array() || answers.size() != sent.size())
            return failAll("store: ts_apply gave no outcome per request");
        for (size_t k = 0; k < sent.size(); ++k) {
            TreeOutcome& outcome = outcomes[sent[k]];
            const nlohmann::json& answer = answers[k];
            outcome.applied = answer.is_object() && answer.value("ok", false);
            if (outcome.applied) continue;
            outcome.conditionFailed = answer.is_object() && answer.value("condition", false);
            outcome.error = answer.is_object() ? answer.value("error", "store: failed") : "";
        }
    }
    Result committed(PQexec(c.conn, "COMMIT"));
    // A transaction that failed underway answers COMMIT with ROLLBACK.
    if (!committed.Ok() || std::strcmp(PQcmdStatus(committed.get()), "COMMIT") != 0)
        return failAll(committed.Ok() ? "store: commit rolled back" : c.Failure(committed.get()));
    return outcomes;
}

bool PostgresTreeStore::WatchChanges(TreeChangeSink sink, std::function<void()> onLost,
                                     std::string* error) {
    if (!open_) {
        if (error) *error = "store: closed";
        return false;
    }
    if (feedThread_.joinable()) return true;
    sink_ = std::move(sink);
    onLost_ = std::move(onLost);
    feedStop_ = false;
    feedThread_ = std::thread([this] { RunFeed(); });
    // Listeners are refused until the feed has its starting position.
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::seconds(std::max(1, options_.connectTimeoutSeconds) + 1);
    while (!feedUp_ && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
}

bool PostgresTreeStore::DrainFeed(Connection& c) {
    while (true) {
        Result r = c.Run("changes", {std::to_string(feedPosition_), std::to_string(kFeedBatch)});
        if (!r.Ok()) return false;
        for (int i = 0; i < r.Rows(); ++i) {
            uint64_t seq = std::stoull(std::string(r.Text(i, 0)));
            nlohmann::json requests = nlohmann::json::parse(r.Text(i, 1), nullptr, false);
            feedPosition_ = seq;
            if (!requests.is_array()) continue;
            for (const auto& request : requests) {
                std::vector<TreeWrite> writes;
                if (request.is_array())
                    for (const auto& w : request)
                        if (auto write = WriteFromJson(w)) writes.push_back(std::move(*write));
                sink_(seq, writes);
            }
        }
        if (r.Rows() < kFeedBatch) return true;
    }
}

void PostgresTreeStore::PruneChanges(Connection& c) {
    std::string sql = std::string("DELETE FROM changes WHERE at < now() - interval '") +
                      kChangeLogKeep + "' AND seq < (SELECT max(seq) FROM changes)";
    c.Exec(sql.c_str(), nullptr);
}

void PostgresTreeStore::RunFeed() {
    std::unique_ptr<Connection> c;
    auto lastDrain = std::chrono::steady_clock::now();
    auto lastPrune = lastDrain;
    auto lose = [&] {
        c.reset();
        if (feedUp_.exchange(false) && onLost_) onLost_();
    };
    while (true) {
        {
            std::unique_lock<std::mutex> lock(feedMutex_);
            if (feedStop_) break;
            if (!c) {
                // Between attempts to reach the server again.
                if (feedWake_.wait_for(lock, std::chrono::milliseconds(feedUp_ ? 0 : 200),
                                       [&] { return feedStop_; }))
                    break;
            }
        }
        if (!c) {
            std::string error;
            c = Connect(&error);
            std::string listen = std::string("LISTEN ") + kChannel;
            if (!c || !Prepare(c->conn, &error) || !c->Exec(listen.c_str(), &error)) {
                c.reset();
                continue;
            }
            Result r(PQexec(c->conn, "SELECT coalesce(max(seq), 0) FROM changes"));
            if (!r.Ok() || r.Rows() != 1) {
                c.reset();
                continue;
            }
            feedPosition_ = std::stoull(std::string(r.Text(0, 0)));
            feedUp_ = true;
        }
        pollfd fd{PQsocket(c->conn), POLLIN, 0};
        ::poll(&fd, 1, 100);
        if (!PQconsumeInput(c->conn) || !c->Healthy()) {
            lose();
            continue;
        }
        bool notified = false;
        while (PGnotify* n = PQnotifies(c->conn)) {
            notified = true;
            PQfreemem(n);
        }
        auto now = std::chrono::steady_clock::now();
        // Also looks now and then without a notice, which costs one indexed query.
        if (notified || now - lastDrain > std::chrono::seconds(1)) {
            lastDrain = now;
            if (!DrainFeed(*c)) {
                lose();
                continue;
            }
        }
        if (now - lastPrune > std::chrono::seconds(60)) {
            lastPrune = now;
            PruneChanges(*c);
        }
    }
    c.reset();
}

}  // namespace twinsight::cloud
