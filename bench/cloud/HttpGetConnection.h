#pragma once

#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/LoopbackPort.h"

namespace twinsight::bench {

// A keep-alive HTTP/1.1 connection that sends one prepared GET at a time and
// reads its whole answer (head and Content-Length body), about as much work
// on the client's side as the benchmarks' Redis client does for a command.
// The general HTTP client builds a request and header map, and parses every
// header line, per call; at read rates several times Redis's that cost ran on
// the same cores as the server and was counted in the cloud's latencies only.
class HttpGetConnection {
  public:
    HttpGetConnection(int port, const std::string& path, const std::string& authorization)
        : port_(port),
          request_("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                   "\r\nAuthorization: " + authorization + "\r\nConnection: keep-alive\r\n\r\n") {
        Open();
    }
    ~HttpGetConnection() { Close(); }
    HttpGetConnection(const HttpGetConnection&) = delete;
    HttpGetConnection& operator=(const HttpGetConnection&) = delete;

    // Sends the GET and reads its answer; true when it came whole with 200.
    // A connection the server closed or that failed is opened again on the
    // next call.
    bool Get() {
        if (fd_ < 0 && !Open()) return false;
        if (::send(fd_, request_.data(), request_.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(request_.size()))
            return Fail();
        size_t headEnd = std::string::npos;
        size_t searched = 0;
        while (headEnd == std::string::npos) {
            if (!Receive()) return Fail();
            headEnd = in_.find("\r\n\r\n", searched > 3 ? searched - 3 : 0);
            searched = in_.size();
        }
        bool ok = in_.compare(0, 12, "HTTP/1.1 200") == 0;
        long length = -1;
        for (size_t line = in_.find("\r\n") + 2; line < headEnd;) {
            size_t next = in_.find("\r\n", line);
            if (next - line > 15 && strncasecmp(in_.data() + line, "Content-Length:", 15) == 0)
                length = std::atol(in_.c_str() + line + 15);
            line = next + 2;
        }
        if (length < 0) return Fail();  // this client reads only sized answers
        size_t end = headEnd + 4 + static_cast<size_t>(length);
        while (in_.size() < end)
            if (!Receive()) return Fail();
        in_.erase(0, end);
        return ok;
    }

  private:
    bool Open() {
        fd_ = testing::ConnectLoopback(port_, true);
        return fd_ >= 0;
    }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        in_.clear();
    }
    bool Fail() {
        Close();
        return false;
    }
    bool Receive() {
        char buf[4096];
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) return false;
        in_.append(buf, static_cast<size_t>(n));
        return true;
    }

    int port_;
    std::string request_;
    int fd_ = -1;
    std::string in_;
};

}  // namespace twinsight::bench
