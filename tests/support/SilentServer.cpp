/*
 * Runs a small loopback server on one background thread. The constructor binds and listens before
 * starting the thread, so a client can connect as soon as the object exists. Run then polls the
 * listening socket and the open clients, and acts according to the mode. The destructor raises the
 * stop flag and joins the thread before closing what is left.
 */
#include "SilentServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace twinsight::testing {

SilentServer::SilentServer(Mode mode, std::string streamEvents)
    : mode_(mode), streamEvents_(std::move(streamEvents)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it chose.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        ::close(listenFd_);
        // After a failed bind or listen no thread runs and Port() stays 0.
        listenFd_ = -1;
        return;
    }
    socklen_t len = sizeof(addr);
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Run(); });
}

SilentServer::~SilentServer() {
    stop_ = true;
    // Run uses clients_ without a lock, so the sockets may be closed here only once the thread has
    // ended.
    if (thread_.joinable()) thread_.join();
    for (int fd : clients_) ::close(fd);
    if (listenFd_ >= 0) ::close(listenFd_);
}

void SilentServer::Run() {
    char buffer[4096];
    while (!stop_) {
        std::vector<pollfd> fds;
        fds.push_back({listenFd_, POLLIN, 0});
        for (int fd : clients_) fds.push_back({fd, POLLIN, 0});
        // The 20 ms limit makes the loop look at stop_ again even when no socket has anything to
        // report.
        if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            int fd = ::accept(listenFd_, nullptr, nullptr);
            if (fd >= 0) {
                ++accepted_;
                if (mode_ == Mode::CloseAtOnce) {
                    ::close(fd);
                } else {
                    clients_.push_back(fd);
                }
            }
        }
        // This walks the list built before the accept, so a new client is first polled in the next
        // round, and erasing from clients_ does not disturb the loop.
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = ::recv(fds[i].fd, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                // The client gave up; forget the socket.
                ::close(fds[i].fd);
                clients_.erase(std::remove(clients_.begin(), clients_.end(), fds[i].fd),
                               clients_.end());
                continue;
            }
            if (mode_ == Mode::StreamThenSilent &&
                std::string(buffer, static_cast<size_t>(n)).find("\r\n\r\n") != std::string::npos) {
                // The stream's first event arrives, then nothing ever again.
                const char* head =
                    "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: "
                    "chunked\r\n\r\n";
                const std::string& event = streamEvents_;
                char size[16];
                // A chunk starts with its length in hex: the default event text has 40 bytes, so
                // this gives "28".
                std::snprintf(size, sizeof(size), "%zx\r\n", event.size());
                // No zero-length chunk follows, so the client sees a response that is still open.
                // MSG_NOSIGNAL makes sending to a closed connection return an error instead of
                // raising SIGPIPE.
                std::string out = std::string(head) + size + event + "\r\n";
                ::send(fds[i].fd, out.data(), out.size(), MSG_NOSIGNAL);
            }
        }
    }
}

}  // namespace twinsight::testing
