// Load generator for the cloud: 64 concurrent loopback clients against an
// in-process server on a temporary store (durable: the log fsynced before
// each answer, as synchronous=FULL does), printing
//  - GETs per second and their p50/p99 latency,
//  - acknowledged durable writes per second (PUT, PATCH, POST mixed) and p50/p99,
//  - the delay from a write to its event at each of 100 listeners.
// Usage: bench_cloud [seconds per phase, default 3] [clients, default 64] [get|write|event|all]
// [full|normal]
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "CloudServer.h"
#include "LoadDriver.h"

using twinsight::bench::LoadDriver;
using twinsight::bench::Percentile;
using twinsight::cloud::CloudServer;
using twinsight::cloud::CloudServerOptions;

namespace {

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    int clients = argc > 2 ? std::atoi(argv[2]) : 64;
    std::string only = argc > 3 ? argv[3] : "all";
    auto runs = [&](const char* phase) { return only == "all" || only == phase; };
    bool fullSync = !(argc > 4 && std::string(argv[4]) == "normal");
    twinsight::bench::PrepareBench();
    auto store = twinsight::bench::BenchFolder("load");
    CloudServerOptions options;
    options.storeDir = store;
    options.logRequests = false;
    options.maintenanceSeconds = 0;
    options.fullSync = fullSync;
    options.authAttemptsPerAddress = 0;  // every client signs up from loopback
    options.connectionsPerAddress = 0;   // and connects from there
    CloudServer server(options);
    std::string error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "bench_cloud: %s\n", error.c_str());
        return 1;
    }
    int port = server.Port();
    auto accounts = LoadDriver::SeedProfiles(port, clients, "bench");
    auto headers = [&](int c) {
        return httplib::Headers{
            {"Authorization", "Bearer " + accounts[static_cast<size_t>(c)].token}};
    };
    auto base = [&](int c) { return "/db/users/users/" + accounts[static_cast<size_t>(c)].uid; };
    std::printf("twinsight-cloud load, %d clients on loopback, %.1f s per phase, %s\n", clients,
                seconds,
                fullSync ? "durable (the log fsynced before each answer)"
                         : "not durable (synchronous=NORMAL, no fsync before the answer)");

    if (runs("get"))
        LoadDriver::Print(
            "GET", LoadDriver::Run(clients, seconds, LoadDriver::ProfileReads(port, accounts)));
    if (runs("write")) {
        // synchronous=NORMAL leaves the last commits to the system after a
        // power loss: acknowledged, but not durable.
        LoadDriver::Print(
            fullSync ? "WRITE (acknowledged, durable)" : "WRITE (acknowledged, not durable)",
            LoadDriver::Run(clients, seconds, LoadDriver::ProfileWrites({port}, accounts)));
        // The log is started over once copied back, so it stays a few MB
        // however long the writes go on.
        std::error_code ec;
        auto log = std::filesystem::file_size(store / "tree.db-wal", ec);
        std::printf("  log file after the writes: %.1f MB\n", ec ? 0.0 : log / 1048576.0);
    }
    if (!runs("event")) {
        server.Stop();
        std::error_code ec;
        std::filesystem::remove_all(store, ec);
        return 0;
    }

    // 100 listeners on one node; one writer stamps each write with its send time.
    constexpr int kListeners = 100;
    constexpr int kEvents = 200;
    std::mutex delayMutex;
    std::vector<double> delays;
    std::atomic<int> ready{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> listeners;
    std::string live = base(0) + "/live";
    for (int l = 0; l < kListeners; ++l) {
        listeners.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(10);
            httplib::Headers h = headers(0);
            h.emplace("Accept", "text/event-stream");
            std::string buffer;
            bool counted = false;
            client.Get(live + ".json", h, [&](const char* data, size_t n) {
                int64_t now = NowNs();
                buffer.append(data, n);
                if (!counted) {
                    counted = true;
                    ++ready;
                }
                size_t end;
                while ((end = buffer.find("\n\n")) != std::string::npos) {
                    std::string event = buffer.substr(0, end);
                    buffer.erase(0, end + 2);
                    size_t at = event.find("\"data\":{\"t\":");
                    if (at == std::string::npos) continue;
                    int64_t sent = std::atoll(event.c_str() + at + 12);
                    std::lock_guard<std::mutex> lock(delayMutex);
                    delays.push_back(static_cast<double>(now - sent) / 1e6);
                }
                return !stop.load();
            });
        });
    }
    while (ready < kListeners) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
        httplib::Client writer("127.0.0.1", port);
        for (int i = 0; i < kEvents; ++i) {
            writer.Put(live + ".json", headers(0), "{\"t\":" + std::to_string(NowNs()) + "}",
                       "application/json");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard<std::mutex> lock(delayMutex);
            if (delays.size() >= static_cast<size_t>(kListeners * kEvents)) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop = true;
    // Nudge every stream so its reader sees the stop flag.
    {
        httplib::Client writer("127.0.0.1", port);
        writer.Put(live + ".json", headers(0), "0", "application/json");
    }
    for (auto& t : listeners) t.join();
    std::printf(
        "  EVENT: %zu of %d deliveries   write-to-event p50 %6.2f ms   p99 %6.2f ms   (%d "
        "listeners)\n",
        delays.size(), kListeners * kEvents, Percentile(delays, 0.5), Percentile(delays, 0.99),
        kListeners);
    server.Stop();
    std::error_code ec;
    std::filesystem::remove_all(store, ec);
    return 0;
}
