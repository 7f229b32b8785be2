#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Courier.h"
#include "EventStreams.h"

namespace twinsight::cloud {

// The cloud's HTTP transport: sockets live on Boost.Asio event loops (one
// loop and thread per core, each connection on one of them for its whole
// life; one more loop only accepts), so an open connection costs memory, not
// a thread. A request is read
// there until it is whole, then handed to a small pool of handler threads
// that run the routes and answer through the HTTP library's own request
// parser and response writer (so framing, headers and error answers stay
// exactly as the library makes them). Requests that never wait (a read from
// a local store) are run on the loop that read them instead: no hand-over,
// no wake-up of another thread, the answer written straight back. A route
// run there that would wait (a write for its commit) defers its answer
// instead: the loop goes on with other connections, and the answer, once
// given from any thread, is written by the library on the loop (answers
// carried to a loop together are written there at once). A route whose
// work there turns out long (a large read) hands its request over to the
// pool, where it runs again. An event
// stream is handed back to the event loop after its first answer: the loop
// writes each event as a chunk when its listener wakes it, and keep-alives
// while idle.
class AsyncHttpServer : public httplib::Server {
    class Connection;

  public:
    struct Settings {
        int eventThreads = 0;    // 0: one per core
        int handlerThreads = 0;  // 0: four per core (handlers wait on commits)
        double keepAliveSeconds = 2;
        double readTimeoutSeconds = 10;
        // A slow client holds no connection for long: a request's whole head
        // must come within requestHeadSeconds of its first byte, and its body
        // at minBodyBytesPerSecond on average after as many seconds of grace
        // (each byte only buys its share of time). Past either the client is
        // answered 408 and the connection ends.
        double requestHeadSeconds = 10;
        double minBodyBytesPerSecond = 1024;
        // The connections one client address may hold at once; past it a new
        // one is answered 503 with Retry-After and closed. 0: no cap.
        int connectionsPerAddress = 0;
        // Descriptors kept back for health checks: once a connection takes
        // one of the last descriptorHeadroom the process may open, it is
        // answered only when it is a health check (healthCheck), gets a
        // short deadline and is closed after its answer; anything else there
        // is answered 503 with Retry-After.
        int descriptorHeadroom = 32;
        std::function<bool(std::string_view request)> healthCheck;
        size_t maxRequestBytes = 4 << 20;
        // Whether a whole request (its bytes as received) is run on the event
        // loop rather than the pool; only for requests that cannot wait on a
        // lock, the network or another request. Unset: every request goes to
        // the pool.
        std::function<bool(std::string_view request)> answerOnLoop;
        // Where the transport's own troubles are told (one line each).
        std::function<void(const std::string& line)> log;
        // The last of those descriptors, kept free of connections
        // altogether: the store opens files, the log writes, and a sanitizer
        // build's checks open a pipe. A process that handed its last
        // descriptor to a connection fails those in the middle of their work
        // (the sanitizer's type check then reports a false fault), so
        // accepting pauses this far before the limit and goes on once
        // connections have closed.
        int freeDescriptors = 16;
    };

    AsyncHttpServer();
    ~AsyncHttpServer() override;

    // Binds host:port (0: a random port) and starts the loops; the bound
    // port, or 0 with *error.
    int Serve(const std::string& host, int port, const Settings& settings, std::string* error);
    // Closes every connection and joins the threads. Idempotent.
    void Shutdown();

    // Called from a route while it answers a GET: after the answer's head,
    // the connection carries this listener's events (keep-alives every
    // keepAliveSeconds while idle) until it closes or the client goes;
    // onEnd runs once then. transform, when given, rewrites each batch of
    // event text before it is sent (an empty result sends a keep-alive).
    // revoked, when given, is asked before each batch and keep-alive: a
    // non-empty answer is sent as the stream's last event (its sign-in ended).
    static void HandOffStream(std::shared_ptr<EventListener> listener, double keepAliveSeconds,
                              std::function<void()> onEnd,
                              std::function<std::string(const std::string&)> transform = {},
                              std::function<std::string()> revoked = {});

    // Connections now open (event streams among them).
    size_t Connections() const;

    // The answer of a request whose route deferred it (see Defer).
    class LaterAnswer {
      public:
        // From any thread, once: the connection writes this answer as the
        // library would have written it had the route made it, then takes
        // its next request. Dropped when the connection or server is gone.
        void Send(httplib::Response answer);
        // Carries work to the connection's event loop: an answer sent from
        // work it carried is written there at once, with no further hand-over.
        const std::shared_ptr<Courier>& LoopCourier() const { return courier_; }

      private:
        friend class AsyncHttpServer;
        struct Gate;
        std::weak_ptr<Connection> connection_;
        std::shared_ptr<Gate> gate_;
        std::shared_ptr<Courier> courier_;
        std::string request_;
        bool closeAfter_ = false;
        std::chrono::steady_clock::time_point firstRun_;
    };
    // Called from a route that would wait for its answer: on an event loop
    // the route returns at once (what it put in its response is dropped) and
    // answers through the LaterAnswer given; nullptr elsewhere (on a handler
    // thread, or in process), where the route answers as usual.
    static std::shared_ptr<LaterAnswer> Defer();
    // For the logger: true while a route that deferred its answer returns
    // (the answer is logged when it is sent); when the deferred answer is
    // written, the time its route first ran.
    static bool Deferring();
    // True while a route runs on an event loop (and may defer or hand over).
    static bool OnLoop();
    // Called from a route on an event loop whose work turns out long (a
    // large read): what it put in its response is dropped, and the request
    // is run again from the start on a handler thread, so the loop's other
    // connections do not wait for it. False elsewhere, where the route goes
    // on as usual.
    static bool HandOverToPool();
    static std::optional<std::chrono::steady_clock::time_point> DeferredSince();
    // The library's, save that a deferred answer being written skips it.
    httplib::Server& set_pre_routing_handler(HandlerWithResponse handler);

    // Answers `bytes` as if one connection had sent them, on the calling
    // thread and with no socket: framed as the event loop frames them, then
    // parsed, routed and answered by the library as a handler thread does,
    // request after request until the bytes end or the connection would
    // close. What would have been written back, in order; an event stream
    // sends only its head. The caller appears to come from remoteIp. For
    // fuzzing the whole request path in process.
    std::string AnswerInProcess(const std::string& bytes, const std::string& remoteIp);

  private:
    struct Loops;
    friend class Connection;

    void Accept();
    // Gives the allocator's free memory back to the system once a storm of
    // connections (kStormConnections or more at once) has mostly closed.
    void TrimAfterStorms();
    static constexpr size_t kStormConnections = 1000;
    static constexpr int kTrimCheckSeconds = 5;
    // Counts a new connection against its address's cap; false when past it.
    bool Admit(const std::shared_ptr<Connection>& connection);
    // Runs one whole request through the library on a handler thread.
    void Handle(std::shared_ptr<Connection> connection, std::string request, bool closeAfter);
    void Forget(const std::shared_ptr<Connection>& connection);

    // Whether accepting one more connection would eat into the descriptors
    // kept free (`lastAccepted`: the descriptor of the connection just
    // taken, or -1).
    bool NearDescriptorLimit(int lastAccepted) const;
    // Accepts again once there is room, looking every 100 ms.
    void PauseAccepting(const std::string& why);

    std::unique_ptr<Loops> loops_;
    Settings settings_;
    long descriptorsAtStart_ = 0;  // open when serving began
    std::vector<std::thread> eventThreads_;
    mutable std::mutex connectionsMutex_;
    std::set<std::shared_ptr<Connection>> connections_;
    std::map<std::string, int> perAddress_;  // open connections of each client address
    int descriptorLimit_ = 0;                // the process's open-file limit at Serve
    std::atomic<bool> descriptorsShort_{false};
    size_t peakConnections_ = 0;       // the most open at once since the last trim
    std::atomic<size_t> arriving_{0};  // accepted, not yet made on their loops
    std::atomic<bool> stopping_{false};
    // Closed at Shutdown: answers deferred past it go nowhere.
    std::shared_ptr<LaterAnswer::Gate> deferGate_;
};

}  // namespace twinsight::cloud
