#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace twinsight::testing {

// A TCP server on 127.0.0.1 (random port) that accepts connections, reads
// what arrives and never answers: the shape of a hung cloud. Optionally it
// answers an event stream's headers and then falls silent, or closes every
// connection at once. For tests of time-outs and lost connections.
class SilentServer {
  public:
    enum class Mode { Silent, StreamThenSilent, CloseAtOnce };

    // In StreamThenSilent mode `streamEvents` is the event-stream text sent
    // after the answer's headers (by default one "put" of the value 1).
    explicit SilentServer(
        Mode mode = Mode::Silent,
        std::string streamEvents = "event: put\ndata: {\"path\":\"/\",\"data\":1}\n\n");
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int Port() const { return port_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int Accepted() const { return accepted_.load(); }

  private:
    void Run();

    Mode mode_;
    std::string streamEvents_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::vector<int> clients_;
    std::thread thread_;
};

}  // namespace twinsight::testing
