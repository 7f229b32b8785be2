#include "AsyncHttpServer.h"

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>

#include "RequestFraming.h"

namespace twinsight::cloud {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// File descriptors this process has open (0 when they cannot be counted).
long OpenDescriptors() {
    long count = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++count;
    return count;
}

// The lowest file descriptor free now (the next one a socket or file gets),
// or -1 when none is.
int LowestFreeDescriptor() {
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe >= 0) ::close(probe);
    return probe;
}

// A request held whole in memory as the library's input, and its answer
// gathered for the event loop to send.
class BufferStream : public httplib::Stream {
  public:
    BufferStream(const std::string& in, std::string remoteIp, int remotePort, std::string localIp,
                 int localPort, int fd)
        : in_(in),
          remoteIp_(std::move(remoteIp)),
          localIp_(std::move(localIp)),
          remotePort_(remotePort),
          localPort_(localPort),
          fd_(fd) {}
    bool is_readable() const override { return pos_ < in_.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        // The library reads a request's head a byte at a time.
        if (size == 1 && pos_ < in_.size()) {
            *ptr = in_[pos_++];
            return 1;
        }
        size_t n = std::min(size, in_.size() - pos_);
        std::memcpy(ptr, in_.data() + pos_, n);
        pos_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        out.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = remoteIp_;
        port = remotePort_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = localIp_;
        port = localPort_;
    }
    socket_t socket() const override { return fd_; }

    std::string out;

  private:
    const std::string& in_;
    size_t pos_ = 0;
    std::string remoteIp_, localIp_;
    int remotePort_, localPort_;
    int fd_;
};

// The stream a route handed off while this handler thread ran it.
struct StreamHandOff {
    std::shared_ptr<EventListener> listener;
    double keepAliveSeconds = 15;
    std::function<void()> onEnd;
    std::function<std::string(const std::string&)> transform;
    std::function<std::string()> revoked;
};
thread_local StreamHandOff* tHandOff = nullptr;

// What running one request gave: the bytes to send, whether the connection
// ends after them, the event stream a route handed off (if any), and whether
// the route deferred its answer (the bytes are then void).
struct Answer {
    std::string out;
    bool close = false;
    std::unique_ptr<StreamHandOff> stream;
    bool deferred = false;
    bool toPool = false;  // the route asked for a handler thread (the bytes are void)
};

// Set while a request runs on its event loop, where its route may defer.
struct LoopRun {
    std::function<std::shared_ptr<AsyncHttpServer::LaterAnswer>()> defer;
    std::shared_ptr<AsyncHttpServer::LaterAnswer> later;
    bool toPool = false;
};
thread_local LoopRun* tLoopRun = nullptr;

// Set while a deferred answer is written: the answer, and when its route ran.
struct DeferredRun {
    const httplib::Response* answer;
    std::chrono::steady_clock::time_point firstRun;
};
thread_local const DeferredRun* tDeferredRun = nullptr;

// Set while an event loop runs the work a courier carried to it.
thread_local bool tCarried = false;

// An answer the transport gives itself, before any route: the connection
// ends after it.
std::string ClosingAnswer(int status, const std::string& message,
                          const std::string& extraHeaders = "") {
    std::string body = "{\"error\":\"" + message + "\"}";
    return "HTTP/1.1 " + std::to_string(status) + " " + RequestFraming::ReasonOf(status) +
           "\r\nConnection: close\r\n" + extraHeaders +
           "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

std::string Chunk(const std::string& data) {
    char size[20];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

}  // namespace

// One event loop per thread: a connection's reads, writes and timers all run
// on the loop it was accepted onto, so they need no lock against each other
// and no other thread is woken to carry them.
struct AsyncHttpServer::Loops {
    // Carries work to one loop: a batch of tasks is one hand-over, and
    // nothing reaches the loop once the server has closed its gate.
    class LoopCourier : public Courier {
      public:
        LoopCourier(asio::io_context& io, std::shared_ptr<LaterAnswer::Gate> gate);
        void Carry(std::vector<std::function<void()>> tasks) override;

      private:
        asio::io_context& io_;
        std::shared_ptr<LaterAnswer::Gate> gate_;
    };
    struct Loop {
        asio::io_context io{1};
        asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
        std::shared_ptr<LoopCourier> courier;
    };
    explicit Loops(int count) : loops(Make(count)) {}
    static std::vector<std::unique_ptr<Loop>> Make(int count) {
        std::vector<std::unique_ptr<Loop>> made;
        for (int i = 0; i < std::max(1, count); ++i) made.push_back(std::make_unique<Loop>());
        return made;
    }
    std::vector<std::unique_ptr<Loop>> loops;
    size_t next = 0;  // the loop the next connection goes to
    // Accepting has a loop and thread of its own, which serves no
    // connection: the records the event loops keep of every socket they
    // have seen (kept for reuse, never freed) are made there, and lie
    // together in that thread's heap instead of pinning, once a storm of
    // connections has closed, the pages that connections used.
    std::unique_ptr<Loop> accepting = std::make_unique<Loop>();
    tcp::acceptor acceptor{accepting->io};
    // Holds off accepting while the process is out of file descriptors.
    asio::steady_timer acceptPause{accepting->io};
    bool acceptPaused = false;
    // Looks now and then whether a storm of connections has passed.
    asio::steady_timer trimTimer{accepting->io};
    std::unique_ptr<asio::thread_pool> handlers;
};

// One client connection on the event loop: reads requests until each is
// whole, sends the answers in order, and, once a route handed it an event
// stream, writes that stream's events.
class AsyncHttpServer::Connection : public std::enable_shared_from_this<Connection> {
  public:
    Connection(AsyncHttpServer& server, Loops::Loop& loop, tcp::socket socket)
        : server_(server),
          socket_(std::move(socket)),
          loop_(loop.io.get_executor()),
          timer_(loop.io),
          courier_(loop.courier) {
        boost::system::error_code ec;
        socket_.set_option(tcp::no_delay(true), ec);
        socket_.non_blocking(true, ec);
        auto remote = socket_.remote_endpoint(ec);
        remoteIp_ = remote.address().to_string(ec);
        remotePort_ = remote.port();
        auto local = socket_.local_endpoint(ec);
        localIp_ = local.address().to_string(ec);
        localPort_ = local.port();
    }

    void Start() {
        asio::dispatch(loop_, [self = shared_from_this()] {
            self->ArmTimer(self->reserve_ ? self->HeadSeconds()
                                          : self->server_.settings_.keepAliveSeconds);
            self->Read();
        });
    }

    // Answers 503 at once, without reading a request, and ends.
    void StartRefused() {
        asio::dispatch(loop_, [self = shared_from_this()] { self->Refuse(); });
    }

    // From any thread.
    void Close() {
        asio::post(loop_, [self = shared_from_this()] { self->End(); });
    }

    // Runs one whole request through the library on the calling thread.
    // onLoop: the route may defer its answer.
    Answer Run(const std::string& request, bool closeAfter, bool onLoop = false) {
        BufferStream stream(request, remoteIp_, remotePort_, localIp_, localPort_,
                            static_cast<int>(socket_.native_handle()));
        Answer answer;
        answer.stream = std::make_unique<StreamHandOff>();
        tHandOff = answer.stream.get();
        LoopRun loopRun;
        if (onLoop) {
            loopRun.defer = [&] {
                auto later = std::make_shared<LaterAnswer>();
                later->connection_ = weak_from_this();
                later->gate_ = server_.deferGate_;
                later->courier_ = courier_;
                later->request_ = request;
                later->closeAfter_ = closeAfter;
                later->firstRun_ = std::chrono::steady_clock::now();
                return later;
            };
            tLoopRun = &loopRun;
        }
        bool closed = false;
        bool keep = server_.process_request(stream, closeAfter, closed, nullptr);
        tHandOff = nullptr;
        tLoopRun = nullptr;
        if (!answer.stream->listener) answer.stream.reset();
        answer.out = std::move(stream.out);
        answer.close = closeAfter || closed || !keep;
        answer.deferred = loopRun.later != nullptr;
        answer.toPool = loopRun.toPool;
        return answer;
    }

    // From any thread: writes the deferred answer of the request in hand.
    void Resume(httplib::Response response, const std::string& request, bool closeAfter,
                std::chrono::steady_clock::time_point firstRun) {
        asio::post(loop_, [self = shared_from_this(), response = std::move(response), request,
                           closeAfter, firstRun]() mutable {
            self->ResumeHere(response, request, closeAfter, firstRun);
        });
    }

    // The same on the connection's own loop, outside any request's run.
    void ResumeHere(const httplib::Response& response, const std::string& request, bool closeAfter,
                    std::chrono::steady_clock::time_point firstRun) {
        if (ended_) {
            busy_ = false;
            return;
        }
        DeferredRun run{&response, firstRun};
        tDeferredRun = &run;
        Answer answer = Run(request, closeAfter);
        tDeferredRun = nullptr;
        if (!Deliver(std::move(answer))) return;
        GoOn();
    }

    bool OnOwnLoop() const { return loop_.running_in_this_thread(); }

    // The answer of a handler thread, back on the loop.
    void Answered(Answer answer) {
        asio::post(loop_, [self = shared_from_this(), answer = std::move(answer)]() mutable {
            if (!self->Deliver(std::move(answer))) return;
            self->GoOn();
        });
    }

  private:
    // Waits until the client sends, then takes what came into the loop's
    // own buffer: a connection waiting for bytes (most of them, most of the
    // time) holds no buffer of its own.
    void Read() {
        if (ended_ || reading_) return;
        reading_ = true;
        socket_.async_wait(
            tcp::socket::wait_read,
            asio::bind_executor(loop_, [self = shared_from_this()](boost::system::error_code ec) {
                self->reading_ = false;
                if (ec) return self->End();
                self->TakeBytes();
            }));
    }

    void TakeBytes() {
        thread_local std::vector<char> buffer(16 * 1024);
        boost::system::error_code ec;
        size_t n = socket_.read_some(asio::buffer(buffer), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) return Read();
        if (ec) return End();
        // Bytes after a stream, or after the last answer: ignored.
        if (listener_ || lingering_) return Read();
        in_.append(buffer.data(), n);
        // While a request is handled nothing more is read: what a client
        // sends meanwhile waits in the socket.
        GoOn();
    }

    // What an idle connection holds goes back: a large request's bytes
    // stay allocated otherwise, thousands of connections over.
    void ReleaseIdleBuffer() {
        if (in_.empty() && in_.capacity() > kKeptBufferBytes) std::string().swap(in_);
    }
    static constexpr size_t kKeptBufferBytes = 1024;

    // The next requests, then more bytes read, but only while the client
    // takes its answers: one that sends requests and reads none fills its
    // socket, and from then on nothing more of it is read until it does, so
    // its answers wait in the socket rather than pile up here.
    void GoOn() {
        if (ended_ || listener_ || writing_) return;
        TryRequest();
        if (!busy_ && !writing_) Read();
    }

    // Sends an answer on the loop; true when the connection then goes on to
    // its next request.
    bool Deliver(Answer answer) {
        busy_ = false;
        if (ended_) {
            if (answer.stream && answer.stream->onEnd) answer.stream->onEnd();
            return false;
        }
        if (answer.stream) {
            BeginStream(std::move(answer.out), std::move(answer.stream));
            return false;
        }
        if (answer.close) {
            closeAfterSend_ = true;
            Send(std::move(answer.out));
            return false;
        }
        Send(std::move(answer.out));
        ArmTimer(server_.settings_.keepAliveSeconds);
        return true;
    }

    // Takes the whole requests in in_ one at a time: those the loop answers
    // itself, in turn, until one goes to the pool or more bytes are needed.
    void TryRequest() {
        while (TakeRequest()) {
        }
    }

    // True when a request was answered here and the next may follow.
    bool TakeRequest() {
        if (busy_ || ended_ || listener_ || closeAfterSend_ || writing_ || in_.empty())
            return false;
        if (requestStart_ == std::chrono::steady_clock::time_point{})
            requestStart_ = std::chrono::steady_clock::now();
        if (in_.size() < wanted_) {
            WaitForBody();
            return false;
        }
        wanted_ = 0;
        auto framed = RequestFraming::Frame(in_, server_.settings_.maxRequestBytes);
        if (framed.outcome == RequestFraming::Outcome::Refused) {
            SendAndClose(ClosingAnswer(framed.status, framed.message));
            return false;
        }
        if (framed.outcome == RequestFraming::Outcome::Incomplete) {
            // A body of known length is not looked at again until it is all here.
            wanted_ = framed.length;
            if (framed.headComplete)
                WaitForBody();
            else
                ArmTimerAt(requestStart_ + Seconds(HeadSeconds()));
            // The client waits for this before it sends a large body.
            if (framed.expectsContinue && !continued_) {
                continued_ = true;
                Send("HTTP/1.1 100 Continue\r\n\r\n");
            }
            return false;
        }
        std::string request = RequestFraming::Take(in_, framed);
        bool closeAfter = framed.closeAfter;
        requestStart_ = bodyStart_ = {};
        ReleaseIdleBuffer();
        if (reserve_ &&
            !(server_.settings_.healthCheck && server_.settings_.healthCheck(request))) {
            // The last descriptors are kept for health checks.
            Refuse();
            return false;
        }
        if (reserve_) closeAfter = true;
        if (continued_) {
            // Already said; the library would say it again.
            size_t at = request.find("\r\nExpect:");
            if (at == std::string::npos) at = request.find("\r\nexpect:");
            if (at != std::string::npos) request.replace(at + 2, 6, "X-Expc");
            continued_ = false;
        }
        busy_ = true;
        if (closeAfter) in_.clear();
        const auto& onLoop = server_.settings_.answerOnLoop;
        if (onLoop && onLoop(request)) {
            Answer answer = Run(request, closeAfter, true);
            // Busy until the answer comes (Resume, or the handler thread's).
            if (answer.deferred) return false;
            if (!answer.toPool) return Deliver(std::move(answer));
        }
        server_.Handle(shared_from_this(), std::move(request), closeAfter);
        return false;
    }

    static std::chrono::steady_clock::duration Seconds(double seconds) {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds));
    }
    // A connection on the last descriptors gets a second for its request.
    double HeadSeconds() const {
        return reserve_ ? std::min(1.0, server_.settings_.requestHeadSeconds)
                        : server_.settings_.requestHeadSeconds;
    }

    // The body's deadline: the grace from its head's end, and the share of
    // time of each byte that came since at the minimum rate.
    void WaitForBody() {
        auto now = std::chrono::steady_clock::now();
        if (bodyStart_ == std::chrono::steady_clock::time_point{}) {
            bodyStart_ = now;
            bodyBytesAtStart_ = in_.size();
        }
        double rate = std::max(1.0, server_.settings_.minBodyBytesPerSecond);
        double earned = static_cast<double>(in_.size() - bodyBytesAtStart_) / rate;
        ArmTimerAt(bodyStart_ + Seconds(HeadSeconds() + earned));
    }

    // The deadline passed: an idle connection just ends; a request begun and
    // not finished in time is told so first.
    void TimedOut() {
        if (in_.empty() || lingering_ || closeAfterSend_) return End();
        SendAndClose(ClosingAnswer(408, "the request came too slowly"));
    }

    // Answers 503 with Retry-After and ends the connection: its address holds
    // too many, or the process is down to the descriptors kept for health checks.
    void Refuse() {
        refused_ = true;
        SendAndClose(ClosingAnswer(503, "too many connections; try later", "Retry-After: 1\r\n"));
    }

    void SendAndClose(std::string answer) {
        in_.clear();
        ReleaseIdleBuffer();
        wanted_ = 0;
        busy_ = false;
        closeAfterSend_ = true;
        Send(std::move(answer));
    }
    void Send(std::string bytes) {
        outbox_.push_back(std::move(bytes));
        // Inside WriteNext (a Flush it called), its loop sends this too.
        if (!writing_ && !sending_) WriteNext();
    }

    void WriteNext() {
        sending_ = true;
        while (true) {
            // Most answers and events fit the socket's buffer at once: written
            // straight away, without an operation queued on the loop. Only a
            // full socket makes the connection wait until it takes more.
            while (!outbox_.empty() && !ended_) {
                const std::string& front = outbox_.front();
                boost::system::error_code ec;
                size_t n = socket_.write_some(
                    asio::buffer(front.data() + written_, front.size() - written_), ec);
                if (ec && ec != asio::error::would_block && ec != asio::error::try_again) {
                    sending_ = false;
                    return End();
                }
                written_ += n;
                if (written_ < front.size()) {
                    writing_ = true;
                    sending_ = false;
                    socket_.async_wait(tcp::socket::wait_write,
                                       asio::bind_executor(loop_, [self = shared_from_this()](
                                                                      boost::system::error_code e) {
                                           self->writing_ = false;
                                           if (e) return self->End();
                                           self->WriteNext();
                                           self->GoOn();
                                       }));
                    return;
                }
                outbox_.pop_front();
                written_ = 0;
            }
            writing_ = false;
            if (ended_ || closeAfterSend_ || !listener_) break;
            Flush();
            if (outbox_.empty()) break;
        }
        sending_ = false;
        if (closeAfterSend_ && !ended_ && outbox_.empty()) Linger();
    }

    // Everything is sent and the connection ends. The client may still be
    // sending (a body refused from its head alone): closing with its bytes
    // unread would reset the connection, and the client could lose the
    // answer before reading it. So the sending side closes first, and what
    // still comes is read and dropped until the client closes too, for at
    // most kLingerSeconds.
    void Linger() {
        if (lingering_) return;
        lingering_ = true;
        boost::system::error_code ec;
        socket_.shutdown(tcp::socket::shutdown_send, ec);
        if (ec) return End();
        in_.clear();
        busy_ = false;
        // Short when descriptors are short, or when the connection was
        // refused: a crowd must not keep the server's room for long.
        ArmTimer(reserve_   ? kShortLingerSeconds
                 : refused_ ? kRefusedLingerSeconds
                            : kLingerSeconds);
        Read();
    }
    static constexpr double kLingerSeconds = 2.0;
    static constexpr double kRefusedLingerSeconds = 0.5;
    static constexpr double kShortLingerSeconds = 0.25;

    // Moves the connection's deadline to `seconds` from now. Most requests
    // only push it later: the timer then stays as it is and, when it goes
    // off early, waits on to the new deadline, so a request costs no timer
    // cancelled and no handler run for it.
    void ArmTimer(double seconds) {
        ArmTimerAt(std::chrono::steady_clock::now() + Seconds(seconds));
    }
    void ArmTimerAt(std::chrono::steady_clock::time_point at) {
        deadline_ = at;
        if (timerWaiting_ && timerAt_ <= deadline_) return;
        WaitUntil(deadline_);
    }

    void WaitUntil(std::chrono::steady_clock::time_point at) {
        timerAt_ = at;
        timerWaiting_ = true;
        unsigned turn = ++timerTurn_;
        timer_.expires_at(at);  // a wait still pending ends as cancelled, and is ignored
        timer_.async_wait(asio::bind_executor(
            loop_, [self = shared_from_this(), turn](boost::system::error_code ec) {
                if (turn != self->timerTurn_) return;
                self->timerWaiting_ = false;
                if (ec || self->ended_) return;
                if (std::chrono::steady_clock::now() < self->deadline_)
                    return self->WaitUntil(self->deadline_);
                if (self->listener_) {
                    if (self->EndIfRevoked()) return;
                    // Idle: a keep-alive shows the client the stream is still there.
                    if (!self->writing_) self->Send(Chunk(EventStreams::KeepAliveText()));
                    self->ArmTimer(self->keepAlive_);
                    return;
                }
                if (!self->busy_) self->TimedOut();
            }));
    }

    void BeginStream(std::string head, std::unique_ptr<StreamHandOff> stream) {
        // The library wrote the answer's head with an empty body; the events
        // follow as chunks instead.
        const std::string empty = "Content-Length: 0\r\n";
        const std::string chunked = "Transfer-Encoding: chunked\r\n";
        size_t at = head.find(empty);
        if (at != std::string::npos)
            head.replace(at, empty.size(), chunked);
        else if (head.size() >= 2)
            head.insert(head.size() - 2, chunked);
        listener_ = std::move(stream->listener);
        keepAlive_ = stream->keepAliveSeconds > 0 ? stream->keepAliveSeconds : 15;
        onEnd_ = std::move(stream->onEnd);
        transform_ = std::move(stream->transform);
        revoked_ = std::move(stream->revoked);
        in_.clear();
        ReleaseIdleBuffer();
        Send(std::move(head));
        std::weak_ptr<Connection> weak = weak_from_this();
        listener_->SetWaker([weak] {
            if (auto self = weak.lock())
                asio::post(self->loop_, [self] {
                    if (!self->writing_) self->Flush();
                });
        });
        ArmTimer(keepAlive_);
        Read();
    }

    // Ends the stream with the route's last event once its sign-in is gone.
    bool EndIfRevoked() {
        if (!revoked_ || streamDone_) return false;
        std::string last = revoked_();
        if (last.empty()) return false;
        streamDone_ = true;
        closeAfterSend_ = true;
        Send(Chunk(last) + "0\r\n\r\n");
        return true;
    }

    // Sends what the listener has queued, or ends the stream when it closed.
    void Flush() {
        if (ended_ || writing_ || streamDone_) return;
        if (EndIfRevoked()) return;
        auto text = listener_->TakeNow();
        if (!text) {
            streamDone_ = true;
            std::string last;
            if (listener_->Overflowed())
                last = Chunk("event: cancel\ndata: \"listener fell behind\"\n\n");
            last += "0\r\n\r\n";
            closeAfterSend_ = true;
            Send(std::move(last));
            return;
        }
        if (text->empty()) return;
        std::string out = transform_ ? transform_(*text) : std::move(*text);
        if (out.empty()) out = EventStreams::KeepAliveText();
        ArmTimer(keepAlive_);
        Send(Chunk(out));
    }

    void End() {
        if (ended_) return;
        ended_ = true;
        boost::system::error_code ec;
        timer_.cancel();
        socket_.shutdown(tcp::socket::shutdown_both, ec);
        socket_.close(ec);
        if (listener_) listener_->SetWaker({});
        if (onEnd_) {
            auto onEnd = std::move(onEnd_);
            onEnd();
        }
        server_.Forget(shared_from_this());
    }

    friend class AsyncHttpServer;

    AsyncHttpServer& server_;
    tcp::socket socket_;
    // The connection's loop: one thread runs it, so its handlers never overlap.
    asio::io_context::executor_type loop_;
    asio::steady_timer timer_;
    std::string remoteIp_, localIp_;
    int remotePort_ = 0, localPort_ = 0;
    std::string in_;
    size_t wanted_ = 0;  // bytes the request being read needs, when its head said
    // When the request being read began, and its body (with the bytes held then).
    std::chrono::steady_clock::time_point requestStart_{}, bodyStart_{};
    size_t bodyBytesAtStart_ = 0;
    bool reserve_ = false;  // on the descriptors kept for health checks
    bool counted_ = false;  // counted against its address's cap
    bool refused_ = false;  // answered 503 without its request
    std::deque<std::string> outbox_;
    size_t written_ = 0;  // bytes of outbox_.front() already sent
    bool reading_ = false, writing_ = false, busy_ = false, ended_ = false, sending_ = false;
    bool closeAfterSend_ = false, continued_ = false, streamDone_ = false, lingering_ = false;
    std::chrono::steady_clock::time_point
        deadline_{};  // ends the connection (or sends a keep-alive)
    std::chrono::steady_clock::time_point timerAt_{};  // when the timer goes off
    bool timerWaiting_ = false;
    unsigned timerTurn_ = 0;  // which wait is the current one
    std::shared_ptr<EventListener> listener_;
    double keepAlive_ = 15;
    std::function<void()> onEnd_;
    std::function<std::string(const std::string&)> transform_;
    std::function<std::string()> revoked_;
    std::shared_ptr<Courier> courier_;
};

struct AsyncHttpServer::LaterAnswer::Gate {
    std::mutex mutex;
    bool open = true;
};

AsyncHttpServer::Loops::LoopCourier::LoopCourier(asio::io_context& io,
                                                 std::shared_ptr<LaterAnswer::Gate> gate)
    : io_(io), gate_(std::move(gate)) {}

void AsyncHttpServer::Loops::LoopCourier::Carry(std::vector<std::function<void()>> tasks) {
    std::lock_guard<std::mutex> lock(gate_->mutex);
    if (!gate_->open) return;
    asio::post(io_, [tasks = std::move(tasks)] {
        tCarried = true;
        for (const auto& task : tasks) task();
        tCarried = false;
    });
}

void AsyncHttpServer::LaterAnswer::Send(httplib::Response answer) {
    // Carried to the connection's loop: the loop runs, so the server is open.
    if (tCarried) {
        if (auto connection = connection_.lock(); connection && connection->OnOwnLoop())
            return connection->ResumeHere(answer, request_, closeAfter_, firstRun_);
    }
    std::lock_guard<std::mutex> lock(gate_->mutex);
    if (!gate_->open) return;
    if (auto connection = connection_.lock())
        connection->Resume(std::move(answer), request_, closeAfter_, firstRun_);
}

std::shared_ptr<AsyncHttpServer::LaterAnswer> AsyncHttpServer::Defer() {
    if (!tLoopRun || tLoopRun->later) return nullptr;
    tLoopRun->later = tLoopRun->defer();
    return tLoopRun->later;
}

bool AsyncHttpServer::Deferring() {
    return tLoopRun && (tLoopRun->later || tLoopRun->toPool);
}

bool AsyncHttpServer::OnLoop() {
    return tLoopRun && !tLoopRun->later && !tLoopRun->toPool;
}

bool AsyncHttpServer::HandOverToPool() {
    if (!OnLoop()) return false;
    tLoopRun->toPool = true;
    return true;
}

std::optional<std::chrono::steady_clock::time_point> AsyncHttpServer::DeferredSince() {
    if (!tDeferredRun) return std::nullopt;
    return tDeferredRun->firstRun;
}

httplib::Server& AsyncHttpServer::set_pre_routing_handler(HandlerWithResponse handler) {
    return httplib::Server::set_pre_routing_handler(
        [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
            if (tDeferredRun) {
                res.status = tDeferredRun->answer->status;
                res.headers = tDeferredRun->answer->headers;
                res.body = tDeferredRun->answer->body;
                return HandlerResponse::Handled;
            }
            return handler ? handler(req, res) : HandlerResponse::Unhandled;
        });
}

AsyncHttpServer::AsyncHttpServer() {
    set_pre_routing_handler(nullptr);
}

AsyncHttpServer::~AsyncHttpServer() {
    Shutdown();
}

void AsyncHttpServer::HandOffStream(std::shared_ptr<EventListener> listener,
                                    double keepAliveSeconds, std::function<void()> onEnd,
                                    std::function<std::string(const std::string&)> transform,
                                    std::function<std::string()> revoked) {
    if (!tHandOff) {
        // Not under this transport: nothing will serve the stream.
        listener->Close();
        if (onEnd) onEnd();
        return;
    }
    tHandOff->listener = std::move(listener);
    tHandOff->keepAliveSeconds = keepAliveSeconds;
    tHandOff->onEnd = std::move(onEnd);
    tHandOff->transform = std::move(transform);
    tHandOff->revoked = std::move(revoked);
}

int AsyncHttpServer::Serve(const std::string& host, int port, const Settings& settings,
                           std::string* error) {
    Shutdown();
    settings_ = settings;
    // The cores this process may run on (fewer than the machine's under taskset or a quota).
    cpu_set_t allowed;
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        cores = std::max(1, CPU_COUNT(&allowed));
    int events = settings.eventThreads > 0 ? settings.eventThreads : static_cast<int>(cores);
    int handlers =
        settings.handlerThreads > 0 ? settings.handlerThreads : static_cast<int>(4 * cores);
    loops_ = std::make_unique<Loops>(events);
    rlimit files{};
    descriptorLimit_ = getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                           ? static_cast<int>(std::min<rlim_t>(files.rlim_cur, 1 << 30))
                           : 0;
    boost::system::error_code ec;
    auto address = asio::ip::make_address(host, ec);
    if (!ec) {
        tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
        loops_->acceptor.open(endpoint.protocol(), ec);
        if (!ec) loops_->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
        if (!ec) loops_->acceptor.bind(endpoint, ec);
        if (!ec) loops_->acceptor.listen(1024, ec);
    }
    if (ec) {
        if (error)
            *error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
        loops_.reset();
        return 0;
    }
    int bound = loops_->acceptor.local_endpoint(ec).port();
    descriptorsAtStart_ = OpenDescriptors();
    // The library writes answers that come from a content provider only while
    // it believes itself listening, which it tells by this socket.
    svr_sock_ = loops_->acceptor.native_handle();
    loops_->handlers = std::make_unique<asio::thread_pool>(static_cast<size_t>(handlers));
    stopping_ = false;
    deferGate_ = std::make_shared<LaterAnswer::Gate>();
    for (auto& loop : loops_->loops)
        loop->courier = std::make_shared<Loops::LoopCourier>(loop->io, deferGate_);
    Accept();
    TrimAfterStorms();
    for (auto& loop : loops_->loops) eventThreads_.emplace_back([io = &loop->io] { io->run(); });
    eventThreads_.emplace_back([io = &loops_->accepting->io] { io->run(); });
    return bound;
}

void AsyncHttpServer::Accept() {
    // Connections take the loops in turn.
    Loops::Loop& loop = *loops_->loops[loops_->next++ % loops_->loops.size()];
    loops_->acceptor.async_accept(loop.io, [this, &loop](boost::system::error_code ec,
                                                         tcp::socket socket) {
        if (stopping_) return;
        if (ec == asio::error::no_descriptors || ec.value() == ENFILE ||
            ec == asio::error::no_buffer_space || ec == asio::error::no_memory) {
            // The connection stays queued; trying again at once would
            // only fail again, as fast as the loop can spin.
            return PauseAccepting(ec.message() + " (" + std::to_string(Connections()) + " open)");
        }
        if (!ec && loops_->acceptPaused) {
            loops_->acceptPaused = false;
            if (settings_.log)
                settings_.log("accepting connections again (" + std::to_string(Connections() + 1) +
                              " open)");
        }
        if (!ec) {
            int fd = static_cast<int>(socket.native_handle());
            bool reserve = descriptorLimit_ > 0 && settings_.descriptorHeadroom > 0 &&
                           fd >= descriptorLimit_ - settings_.descriptorHeadroom;
            // The connection is made on its own loop, so what it holds comes
            // from that thread's heap, not from among the sockets' records.
            ++arriving_;
            asio::post(loop.io, [this, &loop, socket = std::move(socket), reserve, fd]() mutable {
                if (!stopping_) {
                    // Connections that closed meanwhile may have left room
                    // below it: then the descriptors are not short after all.
                    if (reserve) {
                        const int lowest = LowestFreeDescriptor();
                        reserve =
                            lowest < 0 || lowest >= descriptorLimit_ - settings_.descriptorHeadroom;
                    }
                    if (reserve != descriptorsShort_.exchange(reserve) && settings_.log)
                        settings_.log(reserve ? "descriptors short (" + std::to_string(fd + 1) +
                                                    " of " + std::to_string(descriptorLimit_) +
                                                    "): new connections get health checks only"
                                              : "descriptors available again");
                    auto connection = std::make_shared<Connection>(*this, loop, std::move(socket));
                    connection->reserve_ = reserve;
                    if (Admit(connection))
                        connection->Start();
                    else
                        connection->StartRefused();
                }
                --arriving_;
            });
            if (NearDescriptorLimit(fd))
                return PauseAccepting("only " + std::to_string(settings_.freeDescriptors) +
                                      " file descriptors are left free (" +
                                      std::to_string(Connections()) + " open)");
        }
        Accept();
    });
}

bool AsyncHttpServer::Admit(const std::shared_ptr<Connection>& connection) {
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    connections_.insert(connection);
    peakConnections_ = std::max(peakConnections_, connections_.size());
    if (settings_.connectionsPerAddress <= 0) return true;
    int& held = perAddress_[connection->remoteIp_];
    if (held >= settings_.connectionsPerAddress) return false;
    ++held;
    connection->counted_ = true;
    return true;
}

bool AsyncHttpServer::NearDescriptorLimit(int lastAccepted) const {
    if (descriptorLimit_ <= 0) return false;
    const long ceiling = descriptorLimit_ - settings_.freeDescriptors;
    // With nothing open nothing will close: one connection always gets in.
    const size_t open = Connections() + arriving_;
    if (open == 0) return false;
    // Descriptors go lowest first, so the one taken last tells how full the
    // table is; the count covers the holes closed connections left.
    if (lastAccepted >= ceiling - 1) return true;
    if (descriptorsAtStart_ + static_cast<long>(open) >= ceiling) return true;
    if (lastAccepted >= 0) return false;
    // Looking while paused: the lowest descriptor free now.
    const int probe = LowestFreeDescriptor();
    return probe < 0 || probe >= ceiling - 1;
}

void AsyncHttpServer::PauseAccepting(const std::string& why) {
    // A pause, then another look, until connections closing make room.
    if (!loops_->acceptPaused && settings_.log)
        settings_.log("cannot accept connections: " + why + "; trying again every 100 ms");
    loops_->acceptPaused = true;
    loops_->acceptPause.expires_after(std::chrono::milliseconds(100));
    loops_->acceptPause.async_wait([this](boost::system::error_code waited) {
        if (waited || stopping_) return;
        if (NearDescriptorLimit(-1)) return PauseAccepting("");
        Accept();
    });
}

void AsyncHttpServer::TrimAfterStorms() {
    loops_->trimTimer.expires_after(std::chrono::seconds(kTrimCheckSeconds));
    loops_->trimTimer.async_wait([this](boost::system::error_code ec) {
        if (ec || stopping_) return;
        size_t open = 0, peak = 0;
        {
            std::lock_guard<std::mutex> lock(connectionsMutex_);
            open = connections_.size();
            peak = peakConnections_;
        }
        // Past once most connections of its height have gone: what they held
        // is free, but the allocator keeps it until asked to give it back.
        if (peak >= kStormConnections && open < peak / 2) {
            malloc_trim(0);
            std::lock_guard<std::mutex> lock(connectionsMutex_);
            peakConnections_ = connections_.size();
        }
        TrimAfterStorms();
    });
}

void AsyncHttpServer::Handle(std::shared_ptr<Connection> connection, std::string request,
                             bool closeAfter) {
    asio::post(*loops_->handlers, [connection, request = std::move(request), closeAfter] {
        connection->Answered(connection->Run(request, closeAfter));
    });
}

std::string AsyncHttpServer::AnswerInProcess(const std::string& bytes,
                                             const std::string& remoteIp) {
    std::string in = bytes;
    std::string out;
    while (!in.empty()) {
        auto framed = RequestFraming::Frame(in, settings_.maxRequestBytes);
        if (framed.outcome == RequestFraming::Outcome::Refused) {
            out += ClosingAnswer(framed.status, framed.message);
            break;
        }
        if (framed.outcome != RequestFraming::Outcome::Complete)
            break;  // a connection would wait for more
        const std::string request = RequestFraming::Take(in, framed);
        bool closeAfter = framed.closeAfter;
        // No hand-off here: a stream a route opens is closed at once.
        BufferStream stream(request, remoteIp, 0, "127.0.0.1", 0, -1);
        bool closed = false;
        bool keep = process_request(stream, closeAfter, closed, nullptr);
        out += stream.out;
        if (closeAfter || closed || !keep) break;
    }
    return out;
}

void AsyncHttpServer::Forget(const std::shared_ptr<Connection>& connection) {
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    connections_.erase(connection);
    if (connection->counted_) {
        connection->counted_ = false;
        auto it = perAddress_.find(connection->remoteIp_);
        if (it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
    }
}

size_t AsyncHttpServer::Connections() const {
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    return connections_.size();
}

void AsyncHttpServer::Shutdown() {
    if (!loops_) return;
    stopping_ = true;
    {
        // No deferred answer reaches a loop from here on.
        std::lock_guard<std::mutex> lock(deferGate_->mutex);
        deferGate_->open = false;
    }
    svr_sock_ = INVALID_SOCKET;
    asio::post(loops_->accepting->io, [this] {
        boost::system::error_code ignored;
        loops_->acceptor.close(ignored);
        loops_->acceptPause.cancel();
        loops_->trimTimer.cancel();
    });
    {
        // The copy goes before the loops do: a connection's timer must not
        // outlive the event loop it was made on.
        std::set<std::shared_ptr<Connection>> open;
        {
            std::lock_guard<std::mutex> lock(connectionsMutex_);
            open = connections_;
        }
        for (const auto& c : open) c->Close();
    }
    // Requests under way finish (their answers go nowhere), then the loops end.
    loops_->handlers->join();
    for (auto& loop : loops_->loops) loop->work.reset();
    loops_->accepting->work.reset();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((Connections() > 0 || arriving_ > 0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (auto& loop : loops_->loops) loop->io.stop();
    loops_->accepting->io.stop();
    for (auto& t : eventThreads_) t.join();
    eventThreads_.clear();
    {
        std::lock_guard<std::mutex> lock(connectionsMutex_);
        connections_.clear();
    }
    loops_.reset();
}

}  // namespace twinsight::cloud
