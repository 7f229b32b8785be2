#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "HttpGetConnection.h"

namespace twinsight::bench {

// The load loop every cloud benchmark runs: a number of clients, each on a
// thread and a connection of its own, calling one operation back to back for
// a while, and what came of it (operations per second, each one's latency,
// failures). The operations a game's players make most (profile reads and
// the mixed PUT/PATCH/POST profile writes) are made here too, so every
// benchmark measures the same requests, whatever server or process count is
// behind them.
class LoadDriver {
  public:
    struct Figures {
        double perSecond = 0;
        std::vector<double> latencies;  // ms, of the operations that succeeded
        long failures = 0;
        double seconds = 0;  // how long the clients ran
        // Adds another run of the same operations (as one longer run).
        void Add(const Figures& more) {
            latencies.insert(latencies.end(), more.latencies.begin(), more.latencies.end());
            failures += more.failures;
            seconds += more.seconds;
            perSecond = seconds > 0 ? static_cast<double>(latencies.size()) / seconds : 0;
        }
    };
    // One client's operation: its i-th call, true when it succeeded.
    using Operation = std::function<bool(int i)>;
    // Makes client c's operation on that client's own thread (so its
    // connection is opened there too).
    using OperationMaker = std::function<Operation(int c)>;

    static Figures Run(int clients, double seconds, const OperationMaker& make) {
        std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
        std::atomic<bool> stop{false};
        std::atomic<long> failures{0};
        std::vector<std::thread> threads;
        // The clock starts once every client has its connection: opening
        // them is not part of what is measured, for any of the servers.
        std::mutex readyMutex;
        std::condition_variable readyChanged;
        int ready = 0;
        bool go = false;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&, c] {
                Operation op = make(c);
                {
                    std::unique_lock<std::mutex> lock(readyMutex);
                    ++ready;
                    readyChanged.notify_all();
                    readyChanged.wait(lock, [&] { return go; });
                }
                auto& mine = latencies[static_cast<size_t>(c)];
                for (int i = 0; !stop; ++i) {
                    auto t0 = std::chrono::steady_clock::now();
                    bool ok = op(i);
                    double ms = std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - t0)
                                    .count();
                    if (ok)
                        mine.push_back(ms);
                    else
                        ++failures;
                }
            });
        std::chrono::steady_clock::time_point start;
        {
            std::unique_lock<std::mutex> lock(readyMutex);
            readyChanged.wait(lock, [&] { return ready == clients; });
            go = true;
            start = std::chrono::steady_clock::now();
        }
        readyChanged.notify_all();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        stop = true;
        for (auto& t : threads) t.join();
        Figures f;
        double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (auto& l : latencies) f.latencies.insert(f.latencies.end(), l.begin(), l.end());
        f.perSecond = static_cast<double>(f.latencies.size()) / elapsed;
        f.failures = failures;
        f.seconds = elapsed;
        return f;
    }

    // Signs up n accounts (all at once) and gives each a profile-sized
    // record, as the game keeps.
    static std::vector<Account> SeedProfiles(int port, int n, const std::string& tag) {
        std::vector<Account> accounts(static_cast<size_t>(n));
        std::vector<std::thread> t;
        for (int c = 0; c < n; ++c)
            t.emplace_back([&, c] {
                accounts[static_cast<size_t>(c)] =
                    SignUp(port, tag + std::to_string(c) + "@example.com");
            });
        for (auto& th : t) th.join();
        httplib::Client client("127.0.0.1", port);
        for (const auto& a : accounts)
            client.Put("/db/users/users/" + a.uid + ".json",
                       {{"Authorization", "Bearer " + a.token}}, ProfileText(), "application/json");
        return accounts;
    }

    static const char* ProfileText() {
        return R"({"coins":500,"lives":5,"name":"Bench","boosters":{"hint":3,"radar":2,"frozen":1},"progress":{"default":{"game_0":{"id":0,"points":900,"stars":3}}}})";
    }

    // Each client writes to its own profile in turn a PUT of a number, a
    // PATCH of one member and a POST to a growing log; clients are spread
    // round the ports (several processes on one store).
    static OperationMaker ProfileWrites(std::vector<int> ports, std::vector<Account> accounts) {
        return [ports = std::move(ports), accounts = std::move(accounts)](int c) {
            auto client = Connect(ports[static_cast<size_t>(c) % ports.size()]);
            const Account& a = accounts[static_cast<size_t>(c) % accounts.size()];
            httplib::Headers auth = {{"Authorization", "Bearer " + a.token}};
            std::string base = "/db/users/users/" + a.uid;
            return Operation([client, auth, base](int i) {
                httplib::Result r =
                    i % 3 == 0 ? client->Put(base + "/coins.json", auth, std::to_string(i),
                                             "application/json")
                    : i % 3 == 1
                        ? client->Patch(base + "/boosters.json", auth,
                                        "{\"hint\":" + std::to_string(i) + "}", "application/json")
                        : client->Post(base + "/log.json", auth,
                                       "{\"i\":" + std::to_string(i) + "}", "application/json");
                return r && r->status == 200;
            });
        };
    }

    // Each client reads its own whole profile, on a connection as cheap on
    // the client's side as the Redis client's.
    static OperationMaker ProfileReads(int port, std::vector<Account> accounts) {
        return [port, accounts = std::move(accounts)](int c) {
            const Account& a = accounts[static_cast<size_t>(c) % accounts.size()];
            auto connection = std::make_shared<HttpGetConnection>(
                port, "/db/users/users/" + a.uid + ".json", "Bearer " + a.token);
            // One read before the clock, as the Redis client's connection
            // is opened and used before its clock starts.
            connection->Get();
            return Operation([connection](int) { return connection->Get(); });
        };
    }

    // Runs each of several loads for `seconds` in all, taking turns in
    // `rounds` slices, so that loads set side by side on a shared machine
    // meet the same moments of its disk and cores.
    static std::vector<Figures> TakeTurns(int clients, double seconds, int rounds,
                                          const std::vector<OperationMaker>& loads) {
        std::vector<Figures> figures(loads.size());
        for (int r = 0; r < rounds; ++r)
            for (size_t l = 0; l < loads.size(); ++l)
                figures[l].Add(Run(clients, seconds / rounds, loads[l]));
        return figures;
    }

    // "NAME   N /s   p50 .. ms   p99 .. ms" and the failures, if any.
    static void Print(const char* name, const Figures& f) {
        std::printf("  %-34s %9.0f /s   p50 %6.2f ms   p99 %6.2f ms", name, f.perSecond,
                    Percentile(f.latencies, 0.5), Percentile(f.latencies, 0.99));
        if (f.failures) std::printf("   (%ld failed)", f.failures);
        std::printf("\n");
    }

  private:
    static std::shared_ptr<httplib::Client> Connect(int port) {
        auto client = std::make_shared<httplib::Client>("127.0.0.1", port);
        client->set_keep_alive(true);
        client->set_tcp_nodelay(true);
        client->set_read_timeout(30);
        return client;
    }
};

}  // namespace twinsight::bench
