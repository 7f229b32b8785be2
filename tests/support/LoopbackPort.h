#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace twinsight::testing {

// A port of 127.0.0.1 that was free a moment ago (bound and closed again), for
// servers that must be told their port before they start; 0 when none was had.
inline int FreeLoopbackPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(s);
    return port;
}

// A plain TCP connection to 127.0.0.1:port (with Nagle off when asked, for
// clients that send one small request and wait for its answer), from the
// loopback address `from` when given (any of 127.0.0.0/8: another client
// address as the server sees it); -1 when it cannot connect.
inline int ConnectLoopback(int port, bool noDelay = false, const char* from = nullptr) {
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (from) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &source.sin_addr);
        if (::bind(sock, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
            ::close(sock);
            return -1;
        }
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int one = 1;
    if (noDelay) ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return sock;
    ::close(sock);
    return -1;
}

}  // namespace twinsight::testing
