#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct pg_conn;

namespace twinsight::testing {

// A private PostgreSQL server for tests: a fresh cluster (initdb) in a temp
// folder, started with pg_ctl on a random port of 127.0.0.1, owned by a
// non-root user (the "postgres" system user when the tests run as root). One
// per test process, started on first use and stopped when the process ends
// (also when it dies: a watchdog process stops the server then). Where no
// server can be started, Ok() is false and Error() says why, so tests skip.
class PostgresServer {
  public:
    static PostgresServer& Shared();
    // A server of its own; durable keeps fsync on (benchmarks compare it with
    // other durable stores), the shared one of the tests runs without.
    explicit PostgresServer(bool durable);
    // A hot standby of `primary`: a base backup of it, streaming its log from
    // then on, and synchronous (the primary answers a commit only once this
    // standby has it); Ok() false with Error() when it cannot be made.
    static std::unique_ptr<PostgresServer> StandbyOf(PostgresServer& primary);
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;
    // The server programs' folder (pgbench and friends live there too).
    const std::filesystem::path& Programs() const { return bin_; }

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    int Port() const { return port_; }

    // A new, empty database; its address (postgresql://USER@127.0.0.1:PORT/DB),
    // or "" when it cannot be made.
    std::string NewDatabase();
    // Stops the server (fast shutdown: sessions are cut) and starts it again
    // on the same port and data; false when pg_ctl fails.
    bool Stop();
    bool Start();
    // The machine lost: SIGKILL to the server and every process of it at
    // once, no shutdown of any kind.
    bool Kill();
    // Makes a standby the primary (pg_ctl promote, waiting until it takes
    // writes); false when it fails.
    bool Promote();

    // One plain connection to a database of this server, for tests that hold
    // locks or look at tables behind the cloud's back.
    class Session {
      public:
        explicit Session(const std::string& url);
        ~Session();
        bool Ok() const;
        // Runs SQL; false (with *error) when it fails.
        bool Exec(const std::string& sql, std::string* error = nullptr);
        // The first column of the first row of a query, "" on failure.
        std::string Value(const std::string& sql);

      private:
        pg_conn* conn_ = nullptr;
    };

  private:
    PostgresServer() = default;
    bool Boot();
    // Starts the server on a free port, and the watchdog that stops it
    // when this process ends.
    bool StartAndWatch();
    int RunAsOwner(const std::vector<std::string>& args);

    std::filesystem::path dir_;
    std::filesystem::path bin_;
    std::string error_;
    int port_ = 0;
    int ownerUid_ = -1;
    int ownerGid_ = -1;
    int databases_ = 0;
    int watchdogPipe_ = -1;
    bool durable_ = false;
};

}  // namespace twinsight::testing

// Skips the current test, with the reason, where PostgreSQL cannot start.
#define TS_REQUIRE_POSTGRES()                                                       \
    do {                                                                            \
        if (!::twinsight::testing::PostgresServer::Shared().Ok())                   \
            GTEST_SKIP() << "PostgreSQL cannot start here: "                        \
                         << ::twinsight::testing::PostgresServer::Shared().Error(); \
    } while (0)
