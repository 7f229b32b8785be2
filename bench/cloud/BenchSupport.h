#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace twinsight::bench {

// Helpers the cloud benchmarks share: where the programs are, percentiles,
// a process's memory, and a signed-up account.
struct Account {
    std::string uid, token;
};

// Points TS_BINARY_DIR (where twinsight-cloud is) at the build folder this
// benchmark was built into, unless it is set already, and lets this process
// and the servers it starts open as many sockets as the system allows.
inline void PrepareBench() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) setenv("TS_BINARY_DIR", self.parent_path().parent_path().c_str(), 0);
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
}

// A fresh temp folder for one run's stores and settings.
inline std::filesystem::path BenchFolder(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("twinsight-bench-" + name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// Resident memory of a process in KB (0 when unknown).
inline long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

inline Account SignUp(int port, const std::string& email) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60);
    auto r =
        client.Post("/auth/signUp", nlohmann::json{{"email", email}, {"password", "123456"}}.dump(),
                    "application/json");
    if (!r || r->status != 200) {
        std::fprintf(stderr, "sign-up failed: %s\n",
                     r ? r->body.c_str() : httplib::to_string(r.error()).c_str());
        return {};
    }
    auto j = nlohmann::json::parse(r->body);
    return {j["localId"], j["idToken"]};
}

}  // namespace twinsight::bench
