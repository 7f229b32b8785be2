// What a GET costs the cloud beside nginx serving the same bytes as a
// static file, both pinned to the same cores and taking turns a second at a
// time: the server's CPU time per GET (user and system, all its threads),
// throughput and latency of the same clients sending the same request
// bytes, and the ratios. The machine's load is printed before and after
// (on a shared machine every figure moves with it).
//
// Usage: bench_requests [seconds, default 6] [clients, default 64] [cores, default 4]

#include <cstdio>
#include <thread>

#include "BenchSupport.h"
#include "HttpGetConnection.h"
#include "LoadDriver.h"
#include "NginxServer.h"
#include "cloud/CloudProcess.h"

using twinsight::bench::LoadDriver;
using twinsight::bench::Percentile;

namespace {

struct Side {
    LoadDriver::Figures figures;
    double cpuSeconds = 0;
    double CpuMicrosPerGet() const {
        return figures.latencies.empty()
                   ? 0
                   : cpuSeconds * 1e6 / static_cast<double>(figures.latencies.size());
    }
};

void PrintSide(const char* name, const Side& side) {
    LoadDriver::Print(name, side.figures);
    std::printf("  %-34s %9.1f us of server CPU per GET\n", "", side.CpuMicrosPerGet());
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 6.0;
    int clients = argc > 2 ? std::atoi(argv[2]) : 64;
    int cores = argc > 3 ? std::atoi(argv[3]) : 4;
    twinsight::bench::PrepareBench();
    auto dir = twinsight::bench::BenchFolder("requests");
    std::ofstream(dir / "settings.json")
        << R"({"cloud":{"keepAliveSeconds":30,"logRequests":false,"maintenanceSeconds":0,)"
           R"("connectionsPerAddress":0}})";
    const std::vector<std::string> pinned = {"taskset", "-c",
                                             "0-" + std::to_string(std::max(1, cores) - 1)};
    twinsight::cloud::testing::CloudProcess cloud;
    if (!cloud.Start(
            {"--store", (dir / "store").string(), "--settings", (dir / "settings.json").string()},
            pinned)) {
        std::fprintf(stderr, "bench_requests: twinsight-cloud did not start\n");
        return 1;
    }
    auto accounts = LoadDriver::SeedProfiles(cloud.Port(), clients, "requests");

    // nginx serves each profile's answer as the file at the same path.
    auto root = dir / "www";
    size_t bytes = 0;
    for (const auto& a : accounts) {
        std::string path = "/db/users/users/" + a.uid + ".json";
        httplib::Client client("127.0.0.1", cloud.Port());
        auto r = client.Get(path, {{"Authorization", "Bearer " + a.token}});
        if (!r || r->status != 200) {
            std::fprintf(stderr, "bench_requests: the profile read failed\n");
            return 1;
        }
        bytes = r->body.size();
        std::filesystem::create_directories((root / path.substr(1)).parent_path());
        std::ofstream(root / path.substr(1), std::ios::binary) << r->body;
    }
    twinsight::bench::NginxServer nginx(dir / "nginx", root, std::max(1, cores), pinned);
    if (!nginx.Ok()) {
        std::fprintf(stderr, "bench_requests: nginx did not start (scripts/install-deps.sh)\n");
        return 1;
    }

    std::printf("GET of a %zu-byte profile, %d clients, %d core(s) per server, %.0f s each\n",
                bytes, clients, cores, seconds);
    std::printf("machine load before: %s\n", twinsight::bench::MachineLoad().c_str());
    Side sides[2];
    const int ports[2] = {cloud.Port(), nginx.Port()};
    auto cpu = [&](int s) {
        return s == 0 ? twinsight::bench::ProcessCpuSeconds(cloud.Pid()) : nginx.CpuSeconds();
    };
    int rounds = std::max(1, static_cast<int>(seconds + 0.5));
    for (int r = 0; r < rounds; ++r)
        for (int s = 0; s < 2; ++s) {
            double before = cpu(s);
            sides[s].figures.Add(LoadDriver::Run(clients, seconds / rounds,
                                                 LoadDriver::ProfileReads(ports[s], accounts)));
            sides[s].cpuSeconds += cpu(s) - before;
        }
    std::printf("machine load after:  %s\n", twinsight::bench::MachineLoad().c_str());
    PrintSide("twinsight-cloud GET", sides[0]);
    PrintSide("nginx GET (static file)", sides[1]);
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("Ratios (cloud / nginx):\n");
    std::printf("  CPU per GET      %.2f  (goal <= 1.3)\n",
                ratio(sides[0].CpuMicrosPerGet(), sides[1].CpuMicrosPerGet()));
    std::printf("  GETs per second  %.2f  (goal >= 0.7)\n",
                ratio(sides[0].figures.perSecond, sides[1].figures.perSecond));
    std::printf("  p99              %.2f  (goal <= 1.5)\n",
                ratio(Percentile(sides[0].figures.latencies, 0.99),
                      Percentile(sides[1].figures.latencies, 0.99)));
    cloud.Kill();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
