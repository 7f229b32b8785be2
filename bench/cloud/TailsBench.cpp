// Whether durable writes slow down as the store grows: for each store size
// (nodes seeded first, in one table with everything else), the clients'
// profile writes for a while, and their p50, p99 and slowest, and how many
// took over 50 ms and over 100 ms. The stores are all up at once and take
// turns a second at a time. The smallest is the anchor the larger ones stand
// against, and the disk's own pace beside them (a 1 KB write and fdatasync
// back to back in a store's folder, alone, for a few seconds before and
// after): on a shared machine its tails are every store's floor. The
// machine's load is printed before and after.
//
// Usage: bench_tails [seconds per size, default 20] [clients, default 64]
//        [node counts..., default 1000 100000 1000000]

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CloudServer.h"
#include "LoadDriver.h"

using twinsight::bench::LoadDriver;
using twinsight::bench::Percentile;
using twinsight::cloud::CloudServer;
using twinsight::cloud::CloudServerOptions;

namespace {

// Puts `nodes` leaves under the first account's profile, a batch of them
// per request; false when the store refused one.
bool Seed(int port, const twinsight::bench::Account& owner, long nodes) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(600);
    httplib::Headers auth = {{"Authorization", "Bearer " + owner.token}};
    constexpr long kBatch = 20000;
    for (long done = 0; done < nodes; done += kBatch) {
        nlohmann::json batch = nlohmann::json::object();
        for (long i = done; i < std::min(nodes, done + kBatch); ++i)
            batch["n" + std::to_string(i)] = {{"score", i},
                                              {"name", "player " + std::to_string(i)}};
        auto r =
            client.Put("/db/users/users/" + owner.uid + "/seed/b" + std::to_string(done) + ".json",
                       auth, batch.dump(), "application/json");
        if (!r || r->status != 200) return false;
    }
    return true;
}

// The disk alone: a 1 KB append and its fdatasync, back to back for
// `seconds`; each one's time in ms.
std::vector<double> DiskPace(const std::filesystem::path& folder, double seconds) {
    std::vector<double> took;
    int fd = ::open((folder / "pace").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return took;
    const std::string page(1024, 'p');
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        auto t0 = std::chrono::steady_clock::now();
        if (::write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size()) ||
            ::fdatasync(fd) != 0)
            break;
        took.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    ::close(fd);
    std::filesystem::remove(folder / "pace");
    return took;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    int clients = argc > 2 ? std::atoi(argv[2]) : 64;
    std::vector<long> sizes;
    for (int a = 3; a < argc; ++a) sizes.push_back(std::atol(argv[a]));
    if (sizes.empty()) sizes = {1000, 100000, 1000000};
    twinsight::bench::PrepareBench();
    // Every store is up at once, seeded, and they take turns a second at a
    // time, so that all meet the same moments of a shared machine's disk.
    std::vector<std::filesystem::path> stores;
    std::vector<std::unique_ptr<CloudServer>> servers;
    std::vector<LoadDriver::OperationMaker> loads;
    for (long nodes : sizes) {
        stores.push_back(twinsight::bench::BenchFolder("tails-" + std::to_string(nodes)));
        CloudServerOptions options;
        options.storeDir = stores.back();
        options.logRequests = false;
        options.maintenanceSeconds = 0;
        options.fullSync = true;
        options.authAttemptsPerAddress = 0;
        options.connectionsPerAddress = 0;
        options.maxBodyBytes = 16 << 20;  // the seed goes in large batches
        servers.push_back(std::make_unique<CloudServer>(options));
        std::string error;
        if (!servers.back()->Start(&error)) {
            std::fprintf(stderr, "bench_tails: %s\n", error.c_str());
            return 1;
        }
        int port = servers.back()->Port();
        auto accounts = LoadDriver::SeedProfiles(port, clients, "tails");
        // Each leaf is two nodes (score and name).
        if (!Seed(port, accounts.front(), nodes / 2)) {
            std::fprintf(stderr, "bench_tails: seeding %ld nodes failed\n", nodes);
            return 1;
        }
        loads.push_back(LoadDriver::ProfileWrites({port}, accounts));
    }
    std::printf("durable profile writes, %d clients, %.0f s per store size, taking turns\n",
                clients, seconds);
    std::printf("machine load before: %s\n", twinsight::bench::MachineLoad().c_str());
    auto disk = DiskPace(stores.front(), 5);
    auto figures = LoadDriver::TakeTurns(clients, seconds,
                                         std::max(1, static_cast<int>(seconds + 0.5)), loads);
    auto diskAfter = DiskPace(stores.front(), 5);
    disk.insert(disk.end(), diskAfter.begin(), diskAfter.end());
    std::printf("machine load after:  %s\n", twinsight::bench::MachineLoad().c_str());
    auto over = [](const std::vector<double>& v, double ms) {
        return std::count_if(v.begin(), v.end(), [ms](double x) { return x > ms; });
    };
    std::printf(
        "the disk alone (before and after): %zu fdatasyncs   p50 %.2f ms   p99 %.2f ms   max "
        "%.1f ms   over 50 ms %ld\n",
        disk.size(), Percentile(disk, 0.5), Percentile(disk, 0.99), Percentile(disk, 1.0),
        static_cast<long>(over(disk, 50)));
    for (size_t i = 0; i < sizes.size(); ++i) {
        const auto& f = figures[i];
        std::printf(
            "%8ld nodes: %7zu writes %6.0f /s   p50 %6.2f ms   p99 %6.2f ms   max %7.1f ms   "
            "over 50 ms %ld, over 100 ms %ld\n",
            sizes[i], f.latencies.size(), f.perSecond, Percentile(f.latencies, 0.5),
            Percentile(f.latencies, 0.99), Percentile(f.latencies, 1.0),
            static_cast<long>(over(f.latencies, 50)), static_cast<long>(over(f.latencies, 100)));
    }
    for (auto& server : servers) server->Stop();
    servers.clear();
    std::error_code ec;
    for (const auto& store : stores) std::filesystem::remove_all(store, ec);
    return 0;
}
