#include "PostgresTreeStore.h"

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "TreeRows.h"

namespace twinsight::cloud {

namespace {

// Taken by every commit that logs changes, just before it appends to the
// change log, and held until it has committed: so the log's numbers follow
// the order of commits over all processes.
constexpr int64_t kCommitLock = 0x74735F636C6F7564;  // "ts_cloud"
// Held only while one process creates the tables.
constexpr int64_t kSchemaLock = 0x74735F736368656D;  // "ts_schem"
constexpr const char* kChannel = "twinsight_changes";
// Applies a commit's requests on the server in one call, the commit's only
// round trip. $1 is {"k": path locks, "i": steps}. A path lock is
// [high, low, exclusive], the two halves of the hash of an instance and a
// node key: a commit holds its nodes exclusively and the nodes above them
// shared, all taken at once and in one order by every process, so commits
// that touch related nodes wait for each other and the others overlap. A step
// is the net change of one or more requests: "c" conditions [instance, key,
// descendants from, to, must exist] (a step with conditions holds one
// request), "x" rows to delete [instance, path], "g" descendant ranges to
// clear [instance, from, to] (but for the rows written again), "l" rows to
// write [instance, path, value], "w" the step's writes for the change log
// (text). The paths compare in the columns' byte order ("C"), so every probe
// is one range of the primary key. Answers one letter per step: "o" applied,
// "n" a node that must exist does not, "x" a node that must not exist does.
// Any error fails the whole call (the caller then runs the requests one by
// one, each under a savepoint), so a step needs no subtransaction.
constexpr const char* kApplyFunction = R"SQL(
DROP FUNCTION IF EXISTS ts_apply(json);
CREATE OR REPLACE FUNCTION ts_apply(batch jsonb) RETURNS text LANGUAGE plpgsql AS $fn$
DECLARE
  step jsonb; failed text;
  outcomes text := '';
  logged text[] := '{}';
BEGIN
  PERFORM CASE WHEN (k->>2)::boolean
               THEN pg_advisory_xact_lock((k->>0)::int, (k->>1)::int)
               ELSE pg_advisory_xact_lock_shared((k->>0)::int, (k->>1)::int) END
    FROM jsonb_array_elements(batch->'k') AS k;
  FOR step IN SELECT * FROM jsonb_array_elements(batch->'i') LOOP
    IF step ? 'c' THEN
      -- Two index probes each: the node itself, then its descendants' range.
      SELECT CASE WHEN (c->>4)::boolean THEN 'n' ELSE 'x' END INTO failed
        FROM jsonb_array_elements(step->'c') WITH ORDINALITY AS t(c, n)
        WHERE (EXISTS (SELECT 1 FROM nodes WHERE inst = c->>0 AND path = c->>1) OR
               EXISTS (SELECT 1 FROM nodes WHERE inst = c->>0 AND
                       path >= c->>2 AND path < c->>3)) <> (c->>4)::boolean
        ORDER BY n LIMIT 1;
      IF failed IS NOT NULL THEN
        outcomes := outcomes || failed;
        CONTINUE;
      END IF;
    END IF;
    -- The rows to go are found by index probes (a join over the whole table
    -- is what the planner would pick for a small one) and removed by their
    -- row ids.
    IF step ? 'x' THEN
      DELETE FROM nodes WHERE ctid = ANY (ARRAY(
        SELECT n.ctid FROM jsonb_array_elements(step->'x') AS x,
          LATERAL (SELECT ctid FROM nodes WHERE inst = x->>0 AND path = x->>1 OFFSET 0) AS n));
    END IF;
    IF step ? 'g' THEN
      DELETE FROM nodes WHERE ctid = ANY (ARRAY(
        SELECT n.ctid FROM jsonb_array_elements(step->'g') AS g,
          LATERAL (SELECT ctid, inst, path FROM nodes
                    WHERE inst = g->>0 AND path >= g->>1 AND path < g->>2 OFFSET 0) AS n
        WHERE NOT EXISTS (SELECT 1 FROM jsonb_array_elements(step->'l') AS l
                           WHERE l->>0 = n.inst AND l->>1 = n.path)));
    END IF;
    IF step ? 'l' THEN
      -- A row written again is updated in place rather than deleted and
      -- inserted, which would leave a dead index entry behind each time.
      INSERT INTO nodes (inst, path, value)
        SELECT l->>0, l->>1, l->>2 FROM jsonb_array_elements(step->'l') AS l
        ON CONFLICT (inst, path) DO UPDATE SET value = EXCLUDED.value;
    END IF;
    outcomes := outcomes || 'o';
    logged := logged || (step->>'w');
  END LOOP;
  IF cardinality(logged) > 0 THEN
    PERFORM pg_advisory_xact_lock(%COMMIT_LOCK%);
    INSERT INTO changes (writes) VALUES ('[' || array_to_string(logged, ',') || ']');
    PERFORM pg_notify('twinsight_changes', '');
  END IF;
  RETURN outcomes;
END
$fn$;
)SQL";
// Change-log rows read per query; a longer backlog takes several.
constexpr int kFeedBatch = 500;
// How long the change log keeps a commit. A feed further behind than this has
// long been declared lost (its connection would have failed), so nothing
// still needs the older rows.
constexpr const char* kChangeLogKeep = "10 minutes";
// How long a feed that lost its server keeps trying to take up where it
// left off (a restart, a standby taking over) before its listeners are told
// to start over.
constexpr auto kFeedResume = std::chrono::seconds(30);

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

// A commit's requests as ts_apply takes them: the tree work (updates split
// into their members, values into rows, the net change of several requests)
// is done here, the server only runs it.
class CommitPlan {
  public:
    // merge: requests without conditions in a row become one step (on the
    // server they can only fail together, and are then sent again one by
    // one), else each request is a step of its own.
    CommitPlan(const std::vector<TreeRequest>& requests, bool merge,
               std::vector<TreeOutcome>& outcomes) {
        for (size_t i = 0; i < requests.size(); ++i) {
            const TreeRequest& request = requests[i];
            std::vector<std::tuple<const std::string*, TreePath, const nlohmann::json*>> sets;
            TreeRows::Steps collect{
                [](const std::string&, const TreePath&, std::string*) { return 0; },
                [&sets](const std::string& instance, const TreePath& path,
                        const nlohmann::json& value, std::string*) {
                    sets.emplace_back(&instance, path, &value);
                    return true;
                }};
            // A request that fails already here (a bad member path) is not
            // sent. (The sets point into writesOnly.)
            TreeRequest writesOnly{{}, request.writes};
            if (!TreeRows::Apply(writesOnly, collect, &outcomes[i])) continue;
            bool alone = !merge || !request.conditions.empty();
            if (alone || steps_.empty() || !steps_.back().mergeable) steps_.emplace_back();
            Step& step = steps_.back();
            step.mergeable = !alone;
            for (const auto& condition : request.conditions) {
                std::string key = condition.path.StoreKey();
                auto [lo, hi] = TreeRows::DescendantRange(key);
                Lock(condition.instance, TreeRows::SelfAndAncestors(condition.path));
                step.conditions.push_back({condition.instance, key, lo, hi, condition.mustExist});
            }
            for (const auto& [instance, path, value] : sets) {
                Lock(*instance, TreeRows::SelfAndAncestors(path));
                step.Set(*instance, path, *value);
            }
            nlohmann::json writes = nlohmann::json::array();
            for (const auto& w : request.writes) writes.push_back(WriteToJson(w));
            step.log.push_back(
                writes.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            step.requests.push_back(i);
        }
    }
    bool Empty() const { return steps_.empty(); }
    size_t Steps() const { return steps_.size(); }
    // The requests step k holds.
    const std::vector<size_t>& Requests(size_t k) const { return steps_[k].requests; }
    // ts_apply's argument: the locks of all steps and the steps first to
    // last, or only step `only`, or only the locks (`only` = Steps()).
    std::string Text(std::optional<size_t> only = std::nullopt) const {
        nlohmann::json batch = nlohmann::json::object();
        nlohmann::json locks = nlohmann::json::array();
        if (!only || *only == steps_.size())
            for (const auto& [key, exclusive] : locks_)
                locks.push_back({static_cast<int32_t>(key >> 32),
                                 static_cast<int32_t>(key & 0xFFFFFFFFu), exclusive});
        batch["k"] = std::move(locks);
        nlohmann::json steps = nlohmann::json::array();
        for (size_t k = 0; k < steps_.size(); ++k)
            if (!only || *only == k) steps.push_back(steps_[k].ToJson());
        batch["i"] = std::move(steps);
        return batch.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

  private:
    using Row = std::pair<std::string, std::string>;  // instance, path
    struct Condition {
        std::string instance, key, lo, hi;
        bool mustExist;
    };
    struct Step {
        bool mergeable = false;
        std::vector<size_t> requests;
        std::vector<Condition> conditions;
        std::map<Row, std::string> rows;  // instance and path to value text
        std::set<Row> deleted;
        std::vector<std::tuple<std::string, std::string, std::string>> cleared;
        std::vector<std::string> log;

        // Setting a node replaces its subtree and any value above it.
        void Set(const std::string& instance, const TreePath& path, const nlohmann::json& value) {
            std::string key = path.StoreKey();
            auto [lo, hi] = TreeRows::DescendantRange(key);
            std::vector<std::string> selfAndAbove = TreeRows::SelfAndAncestors(path);
            rows.erase(rows.lower_bound({instance, lo}), rows.lower_bound({instance, hi}));
            for (const auto& k : selfAndAbove) {
                rows.erase({instance, k});
                deleted.insert({instance, k});
            }
            cleared.emplace_back(instance, lo, hi);
            for (auto& [leafPath, text] : TreeRows::Flatten(value, key))
                rows[{instance, std::move(leafPath)}] = std::move(text);
        }
        nlohmann::json ToJson() const {
            nlohmann::json j = nlohmann::json::object();
            if (!conditions.empty()) {
                nlohmann::json c = nlohmann::json::array();
                for (const auto& k : conditions)
                    c.push_back({k.instance, k.key, k.lo, k.hi, k.mustExist});
                j["c"] = std::move(c);
            }
            nlohmann::json x = nlohmann::json::array();
            for (const auto& row : deleted)
                if (!rows.count(row)) x.push_back({row.first, row.second});
            if (!x.empty()) j["x"] = std::move(x);
            if (!cleared.empty()) {
                nlohmann::json g = nlohmann::json::array();
                for (const auto& [instance, lo, hi] : cleared) g.push_back({instance, lo, hi});
                j["g"] = std::move(g);
            }
            if (!rows.empty()) {
                nlohmann::json l = nlohmann::json::array();
                for (const auto& [row, text] : rows) l.push_back({row.first, row.second, text});
                j["l"] = std::move(l);
            }
            std::string w;
            for (const auto& one : log) w += (w.empty() ? "" : ",") + one;
            j["w"] = std::move(w);
            return j;
        }
    };

    // The path locks of a node: exclusive on the node, shared on those above it.
    void Lock(const std::string& instance, const std::vector<std::string>& selfAndAbove) {
        for (size_t i = 0; i < selfAndAbove.size(); ++i) {
            bool& exclusive = locks_[PathHash(instance, selfAndAbove[i])];
            exclusive = exclusive || i + 1 == selfAndAbove.size();
        }
    }
    // 64-bit FNV-1a of the instance and the key: the same in every process.
    static uint64_t PathHash(const std::string& instance, const std::string& key) {
        uint64_t h = 14695981039346656037ull;
        auto mix = [&h](unsigned char c) {
            h ^= c;
            h *= 1099511628211ull;
        };
        for (char c : instance) mix(static_cast<unsigned char>(c));
        mix(0);
        for (char c : key) mix(static_cast<unsigned char>(c));
        return h;
    }

    std::vector<Step> steps_;
    std::map<uint64_t, bool> locks_;  // in the order every process takes them
};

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
        {"apply", "SELECT ts_apply($1::jsonb)", 1},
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
    std::string function = kApplyFunction;
    function.replace(function.find("%COMMIT_LOCK%"), 13, std::to_string(kCommitLock));
    bool made = c->Exec(function.c_str(), error);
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

namespace {
// The outcome ts_apply's letter for a step stands for.
TreeOutcome StepOutcome(char letter) {
    if (letter == 'o') return TreeOutcome{true, false, ""};
    return TreeOutcome{false, true, letter == 'n' ? "node does not exist" : "node already exists"};
}

std::string State(const PGresult* r) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return state ? state : "";
}
}  // namespace

bool PostgresTreeStore::ReadyWriter(std::string* error) {
    // A connection that died while idle (a server restart) has said so on
    // its socket; it is replaced before anything is sent, so nothing is sent
    // twice.
    // (The server's last words come first, the end of the connection on a
    // later read.)
    for (int look = 0; look < 4 && writer_ && writer_->Healthy(); ++look) {
        pollfd fd{PQsocket(writer_->conn), POLLIN, 0};
        if (::poll(&fd, 1, 0) <= 0) break;
        if (!PQconsumeInput(writer_->conn)) writer_.reset();
    }
    if (writer_ && writer_->Healthy()) return true;
    writer_ = Connect(error);
    if (writer_ && !Prepare(writer_->conn, error)) writer_.reset();
    return writer_ != nullptr;
}

std::vector<TreeOutcome> PostgresTreeStore::FailAll(std::vector<TreeOutcome>& outcomes,
                                                    const std::string& why) {
    for (auto& o : outcomes) o = TreeOutcome{false, false, why};
    if (writer_ && writer_->Healthy())
        writer_->Exec("ROLLBACK", nullptr);
    else
        writer_.reset();
    return outcomes;
}

std::vector<TreeOutcome> PostgresTreeStore::Commit(const std::vector<TreeRequest>& requests) {
    std::vector<TreeOutcome> outcomes(requests.size());
    auto failAll = [&](const std::string& why) { return FailAll(outcomes, why); };
    if (!open_) return failAll("store: closed");
    CommitPlan plan(requests, true, outcomes);
    if (plan.Empty()) return outcomes;
    std::string error;
    if (!ReadyWriter(&error)) return failAll(error);
    Connection& c = *writer_;
    // The whole commit is one statement, so one round trip: its own
    // transaction, committed (and on the disk) before the answer comes.
    std::string batch = plan.Text();
    for (int attempt = 0;; ++attempt) {
        Result applied = c.Run("apply", {batch});
        if (applied.Ok() && applied.Rows() == 1) {
            std::string_view letters = applied.Text(0, 0);
            if (letters.size() != plan.Steps())
                return failAll("store: ts_apply gave no outcome per step");
            for (size_t k = 0; k < plan.Steps(); ++k)
                for (size_t i : plan.Requests(k)) outcomes[i] = StepOutcome(letters[k]);
            return outcomes;
        }
        std::string why = c.Failure(applied.get());
        if (IsStoreUnavailable(why)) return failAll(why);
        // Two commits waiting for each other's rows (nodes above both of
        // theirs that held values): the server undid one, which is safe to
        // run again.
        std::string state = State(applied.get());
        if ((state == "40P01" || state == "40001") && attempt < 2) continue;
        break;
    }
    // A request failed on the server: each on its own then, so it fails alone.
    return CommitEach(requests);
}

std::vector<TreeOutcome> PostgresTreeStore::CommitEach(const std::vector<TreeRequest>& requests) {
    std::vector<TreeOutcome> outcomes(requests.size());
    auto failAll = [&](const std::string& why) { return FailAll(outcomes, why); };
    CommitPlan plan(requests, false, outcomes);
    Connection& c = *writer_;
    std::string error;
    // All the locks first, in the one order, then each request under a savepoint.
    if (!c.Exec("BEGIN", &error)) return failAll(error);
    Result locked = c.Run("apply", {plan.Text(plan.Steps())});
    if (!locked.Ok()) return failAll(c.Failure(locked.get()));
    for (size_t k = 0; k < plan.Steps(); ++k) {
        size_t i = plan.Requests(k).front();
        if (!c.Exec("SAVEPOINT request", &error)) return failAll(error);
        Result applied = c.Run("apply", {plan.Text(k)});
        if (applied.Ok() && applied.Rows() == 1 && applied.Text(0, 0).size() == 1) {
            outcomes[i] = StepOutcome(applied.Text(0, 0)[0]);
            if (!c.Exec("RELEASE SAVEPOINT request", &error)) return failAll(error);
            continue;
        }
        std::string why = c.Failure(applied.get());
        if (IsStoreUnavailable(why)) return failAll(why);
        outcomes[i] = TreeOutcome{false, false, why};
        if (!c.Exec("ROLLBACK TO SAVEPOINT request", &error)) return failAll(error);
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
    // Since when the server is out of reach, while the feed still hopes to
    // take up at its position.
    std::optional<std::chrono::steady_clock::time_point> lostSince;
    auto giveUp = [&] {
        lostSince.reset();
        if (feedUp_.exchange(false) && onLost_) onLost_();
    };
    auto lose = [&] {
        c.reset();
        if (!lostSince) lostSince = std::chrono::steady_clock::now();
    };
    while (true) {
        {
            std::unique_lock<std::mutex> lock(feedMutex_);
            if (feedStop_) break;
            if (!c) {
                // Between attempts to reach the server again.
                if (feedWake_.wait_for(lock, std::chrono::milliseconds(200),
                                       [&] { return feedStop_; }))
                    break;
            }
        }
        if (!c && lostSince && std::chrono::steady_clock::now() - *lostSince > kFeedResume)
            giveUp();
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
            const uint64_t newest = std::stoull(std::string(r.Text(0, 0)));
            // Back after a loss (the server restarted, or a synchronous
            // standby took over): the log holds every commit the feed has
            // reported, so it goes on from its position and no listener
            // misses or repeats a commit. A log behind that position lost
            // commits the listeners have seen: they start over.
            if (lostSince && newest < feedPosition_) giveUp();
            if (!lostSince) feedPosition_ = newest;
            lostSince.reset();
            feedUp_ = true;
            lastDrain = {};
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
        // Also looks now and then without a notice, which costs one indexed query
        // (and at once after a reconnection).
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
