#pragma once

// The benchmarks' Redis client: one connection, one command at a time, as
// cheap on the client's side as the cloud's fastest benchmark client.

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/LoopbackPort.h"

namespace twinsight::bench {

class RedisClient {
  public:
    explicit RedisClient(int port) : fd_(testing::ConnectLoopback(port, true)) {}
    ~RedisClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;
    bool Ok() const { return fd_ >= 0; }
    // Sends a command and reads one whole reply; false on an error reply.
    bool Call(const std::vector<std::string>& args) {
        std::string out = "*" + std::to_string(args.size()) + "\r\n";
        for (const auto& a : args) out += "$" + std::to_string(a.size()) + "\r\n" + a + "\r\n";
        if (::send(fd_, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size()))
            return false;
        std::string in;
        char buf[4096];
        while (true) {
            size_t line = in.find("\r\n");
            if (line != std::string::npos) {
                if (in[0] == '-') return false;
                if (in[0] != '$') return true;
                long size = std::atol(in.c_str() + 1);
                if (size < 0 || in.size() >= line + 2 + static_cast<size_t>(size) + 2) return true;
            }
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return false;
            in.append(buf, static_cast<size_t>(n));
        }
    }

  private:
    int fd_ = -1;
};

}  // namespace twinsight::bench
