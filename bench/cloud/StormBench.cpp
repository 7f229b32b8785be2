// The memory a twinsight-cloud process gives back after a storm of
// connections: its resident size idle, at the storm's height (every
// connection has had an answer and holds half of a next request), and after
// they have all closed, for a minute, and the ratio to idle at the end; each
// as the whole resident size and its anonymous part (heap and stacks: on a
// machine short of memory the program's own pages come and go with others'
// needs, so the whole moves even where the process does nothing).
//
// Usage: bench_storm [connections, default 19900] [seconds after, default 60]
// (twenty thousand sockets is as many as this process and the server may
// each open where the hard limit on open files is 20000)

#include <fcntl.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "BenchSupport.h"
#include "cloud/CloudProcess.h"
#include "support/LoopbackPort.h"

namespace {

// Reads what has come on fd until the answer's end shows (bounded wait).
bool ReadAnswer(int fd) {
    std::string in;
    char buf[4096];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (in.find("</html>") == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (std::chrono::steady_clock::now() > deadline || ::poll(&p, 1, 1000) < 0) return false;
        if (!(p.revents & POLLIN)) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        in.append(buf, static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int connections = argc > 1 ? std::atoi(argv[1]) : 19900;
    int after = argc > 2 ? std::atoi(argv[2]) : 60;
    twinsight::bench::PrepareBench();
    auto dir = twinsight::bench::BenchFolder("storm");
    // Heads may take their time here, and one address makes the whole storm.
    std::ofstream(dir / "settings.json")
        << R"({"cloud":{"logRequests":false,"maintenanceSeconds":0,)"
           R"("requestHeadSeconds":600,"connectionsPerAddress":0}})";
    twinsight::cloud::testing::CloudProcess server;
    if (!server.Start({"--store", (dir / "store").string(), "--settings",
                       (dir / "settings.json").string()})) {
        std::fprintf(stderr, "bench_storm: twinsight-cloud did not start\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long idle = twinsight::bench::ResidentKb(server.Pid());
    const long idleAnon = twinsight::bench::AnonymousKb(server.Pid());

    const std::string request = "GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const std::string half =
        "GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + std::string(2000, 'p') + "\r\n";
    std::vector<int> open;
    int answered = 0;
    for (int i = 0; i < connections; ++i) {
        const std::string from = "127.0.0." + std::to_string(2 + i % 50);
        int fd = twinsight::testing::ConnectLoopback(server.Port(), false, from.c_str());
        if (fd < 0) break;
        open.push_back(fd);
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        if (ReadAnswer(fd)) ++answered;
        ::send(fd, half.data(), half.size(), MSG_NOSIGNAL);
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long peak = twinsight::bench::ResidentKb(server.Pid());
    const long peakAnon = twinsight::bench::AnonymousKb(server.Pid());
    for (int fd : open) ::close(fd);
    auto closed = std::chrono::steady_clock::now();

    std::printf("storm: %zu connections (%d answered), each holding half a request\n", open.size(),
                answered);
    std::printf("machine load    %s\n", twinsight::bench::MachineLoad().c_str());
    auto mb = [](long kb) { return static_cast<double>(kb) / 1024; };
    std::printf("                resident    anonymous\n");
    std::printf("idle            %8.1f MB %8.1f MB\n", mb(idle), mb(idleAnon));
    std::printf("storm           %8.1f MB %8.1f MB\n", mb(peak), mb(peakAnon));
    long last = peak, lastAnon = peakAnon;
    for (int s : {1, 5, 10, 30, 60, 120, 300}) {
        if (s > after) break;
        std::this_thread::sleep_until(closed + std::chrono::seconds(s));
        last = twinsight::bench::ResidentKb(server.Pid());
        lastAnon = twinsight::bench::AnonymousKb(server.Pid());
        std::printf("+%3ds           %8.1f MB %8.1f MB\n", s, mb(last), mb(lastAnon));
    }
    auto ratio = [](long a, long b) { return b ? static_cast<double>(a) / b : 0.0; };
    std::printf("after / idle    %8.2f    %8.2f    (resident within 2 is the aim)\n",
                ratio(last, idle), ratio(lastAnon, idleAnon));
    server.Kill();
    std::filesystem::remove_all(dir);
    return 0;
}
