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
#include <sstream>
#include <string>
#include <vector>

namespace twinsight::bench {

// Helpers the cloud benchmarks share: where the programs are, percentiles,
// a process's memory and CPU time, the machine's load, and a signed-up account.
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

// A line of a process's /proc status in KB ("VmRSS:"; 0 when unknown).
inline long StatusKb(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + field.size());
    return 0;
}

// Resident memory of a process in KB (0 when unknown).
inline long ResidentKb(pid_t pid) {
    return StatusKb(pid, "VmRSS:");
}

// The anonymous part of it (the heap and stacks, not the program's own
// pages, which a machine short of memory takes back and gives again at will).
inline long AnonymousKb(pid_t pid) {
    return StatusKb(pid, "RssAnon:");
}

// CPU seconds (user and system, every thread) a process has used so far;
// 0 when unknown.
inline double ProcessCpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t end = line.rfind(')');
    if (end == std::string::npos) return 0;
    // After the name: state, then fields 4.. ; utime and stime are 14 and 15.
    std::istringstream fields(line.substr(end + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::atof(field.c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The machine's load averages as /proc/loadavg gives them ("1.02 0.87 0.66").
inline std::string MachineLoad() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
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
