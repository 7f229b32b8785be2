#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace twinsight::bench {

// Many value listeners of a cloud (or subscribers of another server, the
// cloud's anchor) on raw non-blocking sockets and one epoll, for benchmarks
// that need far more listeners than a process has threads.
// Each socket keeps only the tail of what it read, so twenty thousand of them
// stay small.
class StreamSwarm {
  public:
    ~StreamSwarm() { Close(); }

    // Closes every stream (their descriptors are free for another swarm).
    void Close() {
        for (auto& s : streams_)
            if (s.fd >= 0) ::close(s.fd);
        streams_.clear();
        if (epoll_ >= 0) ::close(epoll_);
        epoll_ = -1;
    }

    // Opens n streams of path (a database node with ".json"), spread round
    // robin over ports, each waiting for its first event before the next
    // batch connects. Returns how many are open and have had their first event.
    int Open(const std::vector<int>& ports, int n, const std::string& path,
             const std::string& token) {
        std::string request = "GET " + path +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n"
                              "Authorization: Bearer " +
                              token + "\r\n\r\n";
        return OpenWith(ports, n, request, "event: put");
    }

    // The same for any server: each socket sends `request` and counts as
    // open once it has read `started`.
    int OpenWith(const std::vector<int>& ports, int n, const std::string& request,
                 const std::string& started) {
        if (epoll_ < 0) epoll_ = ::epoll_create1(0);
        started_ = started;
        constexpr int kBatch = 500;
        for (int done = 0; done < n;) {
            int batch = std::min(kBatch, n - done);
            size_t first = streams_.size();
            for (int i = 0; i < batch; ++i) {
                int port = ports[static_cast<size_t>(done + i) % ports.size()];
                int fd = ::socket(AF_INET, SOCK_STREAM, 0);
                if (fd < 0) return Ready();
                sockaddr_in addr{};
                addr.sin_family = AF_INET;
                addr.sin_port = htons(static_cast<uint16_t>(port));
                addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
                    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
                        static_cast<ssize_t>(request.size())) {
                    ::close(fd);
                    return Ready();
                }
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
                epoll_event ev{};
                ev.events = EPOLLIN;
                ev.data.u64 = streams_.size();
                ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
                streams_.push_back({fd});
            }
            done += batch;
            Pump(10.0, [&] {
                for (size_t i = first; i < streams_.size(); ++i)
                    if (!streams_[i].started) return false;
                return true;
            });
        }
        return Ready();
    }

    // Streams that have had their first event.
    int Ready() const {
        int n = 0;
        for (const auto& s : streams_) n += s.started ? 1 : 0;
        return n;
    }

    // Waits up to `seconds` until every stream has read `marker`; the
    // steady-clock time (ns) each first read it, -1 where it never came.
    std::vector<int64_t> WaitFor(const std::string& marker, double seconds) {
        marker_ = marker;
        for (auto& s : streams_) s.seenAt = -1;
        size_t seen = 0;
        Pump(seconds, [&] {
            seen = 0;
            for (const auto& s : streams_) seen += s.seenAt >= 0 ? 1 : 0;
            return seen == streams_.size();
        });
        std::vector<int64_t> at;
        for (const auto& s : streams_) at.push_back(s.seenAt);
        marker_.clear();
        return at;
    }

    static int64_t NowNs() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

  private:
    struct Stream {
        int fd = -1;
        bool started = false;
        int64_t seenAt = -1;
        std::string tail;
    };

    template <class Done>
    void Pump(double seconds, Done done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::vector<epoll_event> events(1024);
        char buf[4096];
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 50);
            int64_t now = NowNs();
            for (int i = 0; i < n; ++i) {
                Stream& s = streams_[events[static_cast<size_t>(i)].data.u64];
                ssize_t got;
                while ((got = ::recv(s.fd, buf, sizeof buf, 0)) > 0) {
                    s.tail.append(buf, static_cast<size_t>(got));
                    if (!s.started && s.tail.find(started_) != std::string::npos) s.started = true;
                    if (!marker_.empty() && s.seenAt < 0 &&
                        s.tail.find(marker_) != std::string::npos)
                        s.seenAt = now;
                    // Only the tail can still hold the start of a marker.
                    if (s.tail.size() > 256) s.tail.erase(0, s.tail.size() - 128);
                }
            }
        }
    }

    int epoll_ = -1;
    std::vector<Stream> streams_;
    std::string marker_;
    std::string started_;  // what a stream reads once it is open
};

}  // namespace twinsight::bench
