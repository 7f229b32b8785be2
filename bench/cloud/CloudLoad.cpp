// Load generator for the cloud: 64 concurrent loopback clients against an
// in-process server on a temporary store (synchronous=FULL), printing
//  - GETs per second and their p50/p99 latency,
//  - acknowledged durable writes per second (PUT, PATCH, POST mixed) and p50/p99,
//  - the delay from a write to its event at each of 100 listeners.
// Usage: bench_cloud [seconds per phase, default 3] [clients, default 64] [get|write|event|all]
// [full|normal]
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <vector>

#include "CloudServer.h"

using Clock = std::chrono::steady_clock;
using twinsight::cloud::CloudServer;
using twinsight::cloud::CloudServerOptions;

namespace {

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1));
    return v[i];
}

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

struct Account {
    std::string uid, token;
};

// Runs `clients` threads doing `op(client, index, i)` for `seconds`; returns
// operations per second and the latencies in milliseconds.
template <class Op>
std::pair<double, std::vector<double>> Phase(int port, int clients, double seconds, Op op) {
    std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
    std::atomic<bool> stop{false};
    std::atomic<long> failures{0};
    std::vector<std::thread> threads;
    auto start = Clock::now();
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(10);
            for (int i = 0; !stop; ++i) {
                auto t0 = Clock::now();
                bool ok = op(client, c, i);
                double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                if (ok)
                    latencies[static_cast<size_t>(c)].push_back(ms);
                else
                    ++failures;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (auto& t : threads) t.join();
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    if (failures) std::printf("  (%ld failed requests)\n", failures.load());
    return {static_cast<double>(all.size()) / elapsed, all};
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    int clients = argc > 2 ? std::atoi(argv[2]) : 64;
    std::string only = argc > 3 ? argv[3] : "all";
    auto runs = [&](const char* phase) { return only == "all" || only == phase; };
    bool fullSync = !(argc > 4 && std::string(argv[4]) == "normal");
    auto store =
        std::filesystem::temp_directory_path() / ("twinsight-bench-" + std::to_string(getpid()));
    CloudServerOptions options;
    options.storeDir = store;
    options.workerThreads = clients + 160;
    options.logRequests = false;
    options.maintenanceSeconds = 0;
    options.fullSync = fullSync;
    options.authAttemptsPerAddress = 0;  // every client signs up from loopback
    CloudServer server(options);
    std::string error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "bench_cloud: %s\n", error.c_str());
        return 1;
    }
    int port = server.Port();

    // One account per client, signed up a few at a time.
    std::vector<Account> accounts(static_cast<size_t>(clients));
    {
        std::vector<std::thread> t;
        for (int c = 0; c < clients; ++c)
            t.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", port);
                client.set_read_timeout(60);
                auto r = client.Post(
                    "/auth/signUp",
                    nlohmann::json{{"email", "bench" + std::to_string(c) + "@example.com"},
                                   {"password", "123456"}}
                        .dump(),
                    "application/json");
                if (!r || r->status != 200) {
                    std::fprintf(stderr, "sign-up failed: %s\n",
                                 r ? r->body.c_str() : httplib::to_string(r.error()).c_str());
                    return;
                }
                auto j = nlohmann::json::parse(r->body);
                accounts[static_cast<size_t>(c)] = {j["localId"], j["idToken"]};
            });
        for (auto& th : t) th.join();
    }
    auto headers = [&](int c) {
        return httplib::Headers{
            {"Authorization", "Bearer " + accounts[static_cast<size_t>(c)].token}};
    };
    auto base = [&](int c) { return "/db/users/users/" + accounts[static_cast<size_t>(c)].uid; };
    // A profile-sized record to read.
    for (int c = 0; c < clients; ++c) {
        httplib::Client client("127.0.0.1", port);
        client.Put(
            base(c) + ".json", headers(c),
            R"({"coins":500,"lives":5,"name":"Bench","boosters":{"hint":3,"radar":2,"frozen":1},"progress":{"default":{"game_0":{"id":0,"points":900,"stars":3}}}})",
            "application/json");
    }
    std::printf("twinsight-cloud load, %d clients on loopback, %.1f s per phase, synchronous=%s\n",
                clients, seconds, fullSync ? "FULL" : "NORMAL");

    if (runs("get")) {
        auto [gets, getLat] = Phase(port, clients, seconds, [&](httplib::Client& cl, int c, int) {
            auto r = cl.Get(base(c) + ".json", headers(c));
            return r && r->status == 200;
        });
        std::printf("GET:    %9.0f /s   p50 %6.2f ms   p99 %6.2f ms\n", gets,
                    Percentile(getLat, 0.5), Percentile(getLat, 0.99));
    }
    if (runs("write")) {
        auto [writes,
              writeLat] = Phase(port, clients, seconds, [&](httplib::Client& cl, int c, int i) {
            httplib::Result r =
                i % 3 == 0   ? cl.Put(base(c) + "/coins.json", headers(c), std::to_string(i),
                                      "application/json")
                : i % 3 == 1 ? cl.Patch(base(c) + "/boosters.json", headers(c),
                                        "{\"hint\":" + std::to_string(i) + "}", "application/json")
                             : cl.Post(base(c) + "/log.json", headers(c),
                                       "{\"i\":" + std::to_string(i) + "}", "application/json");
            return r && r->status == 200;
        });
        // synchronous=NORMAL leaves the last commits to the system after a
        // power loss: acknowledged, but not durable.
        std::printf(
            "WRITE:  %9.0f /s   p50 %6.2f ms   p99 %6.2f ms   (acknowledged, %s; "
            "PUT/PATCH/POST)\n",
            writes, Percentile(writeLat, 0.5), Percentile(writeLat, 0.99),
            fullSync ? "durable" : "not durable: synchronous=NORMAL");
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
        "EVENT:  %zu of %d deliveries   write-to-event p50 %6.2f ms   p99 %6.2f ms   (%d "
        "listeners)\n",
        delays.size(), kListeners * kEvents, Percentile(delays, 0.5), Percentile(delays, 0.99),
        kListeners);
    server.Stop();
    std::error_code ec;
    std::filesystem::remove_all(store, ec);
    return 0;
}
