// Open listeners on one twinsight-cloud process: how many it holds, the
// memory each costs it, and how long one write takes to reach all of them.
// The process is pinned to a few cores (taskset); the listeners are raw
// sockets on one epoll in this process.
//
// Usage: bench_listeners [listeners, default 19900] [cores, default 2] [writes, default 5]
// (twenty thousand sockets is as many as this process and the server may
// each open where the hard limit on open files is 20000)

#include <cstdio>
#include <thread>

#include "BenchSupport.h"
#include "StreamSwarm.h"
#include "cloud/CloudProcess.h"

using twinsight::bench::StreamSwarm;

int main(int argc, char** argv) {
    int listeners = argc > 1 ? std::atoi(argv[1]) : 19900;
    int cores = argc > 2 ? std::atoi(argv[2]) : 2;
    int writes = argc > 3 ? std::atoi(argv[3]) : 5;
    twinsight::bench::PrepareBench();

    auto dir = twinsight::bench::BenchFolder("listeners");
    std::ofstream(dir / "settings.json")
        << R"({"cloud":{"keepAliveSeconds":60,"logRequests":false,"maintenanceSeconds":0,"listenerQueueLimit":64,"connectionsPerAddress":0}})";
    twinsight::cloud::testing::CloudProcess server;
    std::string cpus = "0-" + std::to_string(std::max(1, cores) - 1);
    if (!server.Start(
            {"--store", (dir / "store").string(), "--settings", (dir / "settings.json").string()},
            {"taskset", "-c", cpus})) {
        std::fprintf(stderr, "bench_listeners: twinsight-cloud did not start\n");
        return 1;
    }
    auto account = twinsight::bench::SignUp(server.Port(), "listeners@example.com");
    std::string node = "/db/users/users/" + account.uid + "/live";
    httplib::Client writer("127.0.0.1", server.Port());
    httplib::Headers auth = {{"Authorization", "Bearer " + account.token}};
    writer.Put(node + ".json", auth, "0", "application/json");

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    long before = twinsight::bench::ResidentKb(server.Pid());
    StreamSwarm swarm;
    auto opening = std::chrono::steady_clock::now();
    int open = swarm.Open({server.Port()}, listeners, node + ".json", account.token);
    double openSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - opening).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    long after = twinsight::bench::ResidentKb(server.Pid());
    double perListener = open ? static_cast<double>(after - before) / open : 0;

    std::vector<double> delays;
    int missed = 0;
    for (int w = 1; w <= writes; ++w) {
        std::string marker = "\"data\":{\"w\":" + std::to_string(w) + "}";
        int64_t sent = StreamSwarm::NowNs();
        writer.Put(node + ".json", auth, "{\"w\":" + std::to_string(w) + "}", "application/json");
        for (int64_t at : swarm.WaitFor(marker, 10.0)) {
            if (at < 0)
                ++missed;
            else
                delays.push_back(static_cast<double>(at - sent) / 1e6);
        }
    }
    std::printf("twinsight-cloud listeners: one process on %d core(s)\n", cores);
    std::printf("open:     %d of %d listeners in %.1f s\n", open, listeners, openSeconds);
    std::printf(
        "memory:   %.1f MB before, %.1f MB after: %.2f KB per listener (%.2f of the 16 KB "
        "budget)\n",
        before / 1024.0, after / 1024.0, perListener, perListener / 16.0);
    std::printf(
        "fan-out:  %d writes to all: p50 %.1f ms, p99 %.1f ms, max %.1f ms (%.2f of the "
        "250 ms budget), %d deliveries missed\n",
        writes, twinsight::bench::Percentile(delays, 0.5),
        twinsight::bench::Percentile(delays, 0.99), twinsight::bench::Percentile(delays, 1.0),
        twinsight::bench::Percentile(delays, 0.99) / 250.0, missed);
    server.Kill();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
