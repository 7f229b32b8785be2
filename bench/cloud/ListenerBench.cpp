// Open listeners on one twinsight-cloud process: how many it holds, the
// memory each costs it, and how long one write takes to reach all of them;
// then, in the same run, Redis pub/sub with as many subscribers, each
// message published as one command (the anchor of the fan-out). Both
// servers are pinned to the same cores (taskset); the listeners are raw
// sockets on one epoll in this process, and the machine's load is printed.
//
// Usage: bench_listeners [listeners, default 19900] [cores, default 2] [writes, default 5]
// (twenty thousand sockets is as many as this process and the server may
// each open where the hard limit on open files is 20000)

#include <cstdio>
#include <functional>
#include <thread>

#include "BenchSupport.h"
#include "RedisClient.h"
#include "RedisServer.h"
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
    // Each write's way to every listener; `send` makes the w-th write and
    // answers what the listeners read of it.
    auto fanOut = [&](StreamSwarm& to, const std::function<std::string(int w)>& send,
                      std::vector<double>& into, int& lost) {
        for (int w = 1; w <= writes; ++w) {
            int64_t sent = StreamSwarm::NowNs();
            std::string marker = send(w);
            for (int64_t at : to.WaitFor(marker, 10.0)) {
                if (at < 0)
                    ++lost;
                else
                    into.push_back(static_cast<double>(at - sent) / 1e6);
            }
        }
    };
    fanOut(
        swarm,
        [&](int w) {
            writer.Put(node + ".json", auth, "{\"w\":" + std::to_string(w) + "}",
                       "application/json");
            return "\"data\":{\"w\":" + std::to_string(w) + "}";
        },
        delays, missed);
    server.Kill();
    swarm.Close();

    // Redis's subscribers, as many, on the same cores.
    std::vector<double> redisDelays;
    int redisMissed = 0, redisOpen = 0;
    {
        twinsight::bench::RedisServer redis(dir / "redis", {"--maxclients", "20000"},
                                            {"taskset", "-c", cpus});
        if (redis.Ok()) {
            StreamSwarm subscribers;
            redisOpen = subscribers.OpenWith(
                {redis.Port()}, listeners, "*2\r\n$9\r\nSUBSCRIBE\r\n$4\r\nlive\r\n", "subscribe");
            twinsight::bench::RedisClient publisher(redis.Port());
            fanOut(
                subscribers,
                [&](int w) {
                    std::string message = "{\"w\":" + std::to_string(w) + "}";
                    publisher.Call({"PUBLISH", "live", message});
                    return message;
                },
                redisDelays, redisMissed);
        }
    }
    using twinsight::bench::Percentile;
    std::printf("twinsight-cloud listeners: one process on %d core(s)\n", cores);
    std::printf("open:     %d of %d listeners in %.1f s\n", open, listeners, openSeconds);
    std::printf(
        "memory:   %.1f MB before, %.1f MB after: %.2f KB per listener (%.2f of the 16 KB "
        "budget)\n",
        before / 1024.0, after / 1024.0, perListener, perListener / 16.0);
    std::printf(
        "fan-out:  %d writes to all: p50 %.1f ms, p99 %.1f ms, max %.1f ms (%.2f of the "
        "250 ms budget), %d deliveries missed\n",
        writes, Percentile(delays, 0.5), Percentile(delays, 0.99), Percentile(delays, 1.0),
        Percentile(delays, 0.99) / 250.0, missed);
    std::printf(
        "Redis:    %d of %d subscribers, %d messages to all: p50 %.1f ms, p99 %.1f ms, max "
        "%.1f ms, %d deliveries missed\n",
        redisOpen, listeners, writes, Percentile(redisDelays, 0.5), Percentile(redisDelays, 0.99),
        Percentile(redisDelays, 1.0), redisMissed);
    if (!redisDelays.empty())
        std::printf("fan-out p50 / Redis p50 %.2f, p99 / Redis p99 %.2f (goal <= 1.5)\n",
                    Percentile(delays, 0.5) / Percentile(redisDelays, 0.5),
                    Percentile(delays, 0.99) / Percentile(redisDelays, 0.99));
    std::printf("machine load: %s\n", twinsight::bench::MachineLoad().c_str());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
