// The cloud's stores side by side with the reference each should stand
// against, all durable, all on this machine, printing ratios:
//  - SQLite (one twinsight-cloud process, the log fsynced before each answer): acknowledged
//    writes/s with many clients and GET latency, against Redis with
//    appendfsync always (a SET and a GET per request, one connection each),
//    the two taking turns a second at a time so both meet the same moments
//    of a shared machine;
//  - PostgreSQL (two twinsight-cloud processes on one database, fsync on):
//    acknowledged writes/s with the clients split over both, against
//    pgbench's simple-update on the same server with as many clients;
//  - listener fan-out: 1 000 listeners, on the SQLite process and spread
//    over the two PostgreSQL processes, time from a write to each event.
//
// Usage: bench_backends [seconds per phase, default 5] [clients, default 64]
//        [all|writes|postgresql]
// ("writes": SQLite and Redis only, reads and writes; "postgresql": the
// PostgreSQL writes and pgbench only)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

#include "BenchSupport.h"
#include "LoadDriver.h"
#include "RedisClient.h"
#include "RedisServer.h"
#include "StreamSwarm.h"
#include "cloud/CloudProcess.h"
#include "support/LoopbackPort.h"
#include "support/PostgresServer.h"

using twinsight::bench::Account;
using twinsight::bench::LoadDriver;
using twinsight::bench::Percentile;
using twinsight::bench::RedisClient;
using twinsight::bench::RedisServer;
using twinsight::bench::StreamSwarm;
using twinsight::cloud::testing::CloudProcess;

namespace {

using Figures = LoadDriver::Figures;

// One write's way to 1 000 listeners spread over the ports, several times.
std::vector<double> FanOut(const std::vector<int>& ports, const Account& a, int listeners,
                           int writes) {
    std::string node = "/db/users/users/" + a.uid + "/live";
    httplib::Client writer("127.0.0.1", ports.front());
    httplib::Headers auth = {{"Authorization", "Bearer " + a.token}};
    writer.Put(node + ".json", auth, "0", "application/json");
    StreamSwarm swarm;
    swarm.Open(ports, listeners, node + ".json", a.token);
    std::vector<double> delays;
    for (int w = 1; w <= writes; ++w) {
        int64_t sent = StreamSwarm::NowNs();
        writer.Put(node + ".json", auth, "{\"w\":" + std::to_string(w) + "}", "application/json");
        for (int64_t at : swarm.WaitFor("\"data\":{\"w\":" + std::to_string(w) + "}", 10.0))
            if (at >= 0) delays.push_back(static_cast<double>(at - sent) / 1e6);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return delays;
}

void PrintDelays(const char* name, const std::vector<double>& d, int expected) {
    std::printf("  %-34s %zu of %d events   p50 %6.2f ms   p99 %6.2f ms\n", name, d.size(),
                expected, Percentile(d, 0.5), Percentile(d, 0.99));
}

std::string Settings(const std::filesystem::path& dir) {
    std::string file = (dir / "settings.json").string();
    std::ofstream(file)
        << R"({"cloud":{"keepAliveSeconds":30,"logRequests":false,"maintenanceSeconds":0,"fullSync":true,"connectionsPerAddress":0}})";
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    int clients = argc > 2 ? std::atoi(argv[2]) : 64;
    // "writes": only the SQLite store and Redis, reads and writes (no
    // listeners, no PostgreSQL), for a quick look at the durable write ratio.
    std::string mode = argc > 3 ? argv[3] : "all";
    bool withRest = mode != "writes";
    // "postgresql": only the PostgreSQL writes beside pgbench, for a quick
    // look at that ratio.
    bool withSqlite = mode != "postgresql";
    constexpr int kListeners = 1000;
    constexpr int kFanWrites = 20;
    twinsight::bench::PrepareBench();
    auto dir = twinsight::bench::BenchFolder("backends");
    std::string settings = Settings(dir);
    std::printf("twinsight-cloud backends, %d clients on loopback, %.1f s per phase, all durable\n",
                clients, seconds);

    // SQLite (one process) and Redis with every write fsynced before its
    // answer, both up at once and taking turns, a second at a time.
    Figures sqliteWrites, sqliteGets, redisSets, redisGets;
    std::vector<double> sqliteFan;
    if (withSqlite) {
        CloudProcess cloud;
        if (!cloud.Start({"--store", (dir / "sqlite").string(), "--settings", settings})) {
            std::fprintf(stderr, "bench_backends: twinsight-cloud did not start\n");
            return 1;
        }
        auto accounts = LoadDriver::SeedProfiles(cloud.Port(), clients, "sqlite");
        RedisServer redis(dir / "redis");
        if (!redis.Ok()) std::printf("  (redis-server did not start: no Redis figures)\n");
        const std::string value = LoadDriver::ProfileText();
        auto redisOp = [&](bool set) {
            return LoadDriver::OperationMaker([&, set](int c) {
                auto connection = std::make_shared<RedisClient>(redis.Port());
                std::string key = "user:" + std::to_string(c);
                connection->Call({"SET", key, value});
                return LoadDriver::Operation([connection, key, value, set](int) {
                    return set ? connection->Call({"SET", key, value})
                               : connection->Call({"GET", key});
                });
            });
        };
        int rounds = std::max(1, static_cast<int>(seconds + 0.5));
        // Reads first, while the profiles are as the game keeps them (the
        // write phase grows each one's log).
        std::vector<LoadDriver::OperationMaker> reads = {
            LoadDriver::ProfileReads(cloud.Port(), accounts)};
        std::vector<LoadDriver::OperationMaker> writes = {
            LoadDriver::ProfileWrites({cloud.Port()}, accounts)};
        if (redis.Ok()) {
            reads.push_back(redisOp(false));
            writes.push_back(redisOp(true));
        }
        auto read = LoadDriver::TakeTurns(clients, seconds, rounds, reads);
        auto written = LoadDriver::TakeTurns(clients, seconds, rounds, writes);
        sqliteGets = read[0];
        sqliteWrites = written[0];
        if (redis.Ok()) {
            redisGets = read[1];
            redisSets = written[1];
        }
        if (withRest) sqliteFan = FanOut({cloud.Port()}, accounts.front(), kListeners, kFanWrites);
    }

    // PostgreSQL, two processes on one durable server, and pgbench beside them.
    Figures pgWrites;
    std::vector<double> pgFan;
    double pgbenchTps = 0;
    if (withRest) {
        twinsight::testing::PostgresServer postgres(true);
        if (!postgres.Ok()) {
            std::printf("  (PostgreSQL cannot start here: %s)\n", postgres.Error().c_str());
        } else {
            std::string url = postgres.NewDatabase();
            std::vector<std::string> args = {
                "--store", url, "--files", (dir / "files").string(), "--settings", settings};
            CloudProcess a, b;
            if (a.Start(args) && b.Start(args)) {
                auto accounts = LoadDriver::SeedProfiles(a.Port(), clients, "pg");
                pgWrites = LoadDriver::Run(
                    clients, seconds, LoadDriver::ProfileWrites({a.Port(), b.Port()}, accounts));
                if (withSqlite)
                    pgFan = FanOut({a.Port(), b.Port()}, accounts.front(), kListeners, kFanWrites);
            }
            a.Kill();
            b.Kill();
            std::string bench = postgres.NewDatabase();
            std::string db = bench.substr(bench.rfind('/') + 1);
            std::string pgbench = (postgres.Programs() / "pgbench").string();
            std::string common =
                " -h 127.0.0.1 -p " + std::to_string(postgres.Port()) + " -U twinsight " + db;
            std::string init = pgbench + " -q -i -s 10" + common + " >/dev/null 2>&1";
            std::string run = pgbench + " -b simple-update -c " + std::to_string(clients) +
                              " -j 8 -T " + std::to_string(static_cast<int>(seconds + 0.5)) +
                              common + " 2>/dev/null";
            if (std::system(init.c_str()) == 0) {
                FILE* out = popen(run.c_str(), "r");
                char line[512];
                while (out && fgets(line, sizeof line, out))
                    if (std::strncmp(line, "tps = ", 6) == 0) pgbenchTps = std::atof(line + 6);
                if (out) pclose(out);
            }
        }
    }

    if (withSqlite) {
        std::printf("SQLite store (one process, the log fsynced before each answer):\n");
        LoadDriver::Print("acknowledged writes", sqliteWrites);
        LoadDriver::Print("GET", sqliteGets);
        if (withRest) PrintDelays("fan-out to 1000 listeners", sqliteFan, kListeners * kFanWrites);
        std::printf("Redis (appendfsync always):\n");
        LoadDriver::Print("SET", redisSets);
        LoadDriver::Print("GET", redisGets);
    }
    if (withRest) {
        std::printf("PostgreSQL store (two processes, fsync on):\n");
        LoadDriver::Print("acknowledged writes", pgWrites);
        if (withSqlite) PrintDelays("fan-out to 1000 listeners", pgFan, kListeners * kFanWrites);
        std::printf("  %-34s %9.0f tps\n", "pgbench simple-update", pgbenchTps);
    }
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("Ratios:\n");
    if (withSqlite) {
        std::printf("  SQLite writes / Redis SETs            %.2f  (goal >= 1)\n",
                    ratio(sqliteWrites.perSecond, redisSets.perSecond));
        std::printf(
            "  SQLite GET p99 / Redis GET p99        %.2f  (goal <= 1.5)\n",
            ratio(Percentile(sqliteGets.latencies, 0.99), Percentile(redisGets.latencies, 0.99)));
    }
    if (withRest)
        std::printf("  PostgreSQL writes / pgbench tps       %.2f\n",
                    ratio(pgWrites.perSecond, pgbenchTps));
    if (withRest && withSqlite) {
        std::printf("  PostgreSQL writes / SQLite writes     %.2f\n",
                    ratio(pgWrites.perSecond, sqliteWrites.perSecond));
        std::printf("  fan-out p99 PostgreSQL / SQLite       %.2f\n",
                    ratio(Percentile(pgFan, 0.99), Percentile(sqliteFan, 0.99)));
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
