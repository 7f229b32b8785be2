/*
 * Carries requests and event streams from the cloud clients to the shared HTTP client and hands
 * their outcomes back as CloudResults. A request is filed in pending_ under an id, and its answer
 * comes back on the UI thread, where the id is looked up and removed before the handler runs. A
 * stream's chunks arrive on an HTTP worker and are posted to the UI thread, while a watchdog ends
 * streams that fall silent. pending_ and streams_ need no lock because they stay on the UI thread;
 * stream state crosses threads through atomics. Callbacks hold weak references, so work in flight
 * keeps no client alive.
 */
#include "platform/cloud/CloudHttp.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/Dispatcher.h"
#include "platform/services/HttpClient.h"
#include "platform/services/TreeValues.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserTimer.h"
#endif

namespace twinsight {

namespace {

// Uses the steady clock, so a change of the system time can't make a stream look silent. The value
// has no meaning as a date; only differences between two readings count.
double NowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Expects a response whose error is set. Errors other than a cancellation or a time-out end up as
// kCodeNetwork, with the detail kept in the message only.
CloudResult TransportFailure(const HttpResponse& response) {
    switch (response.error) {
        case HttpError::Cancelled:
            return CloudResult::Cancelled();
        case HttpError::Timeout:
            return CloudResult::Failure(CloudErrorKind::Timeout, CloudResult::kCodeTimeout,
                                        "the cloud did not answer in time");
        default:
            return CloudResult::Failure(CloudErrorKind::Transport, CloudResult::kCodeNetwork,
                                        "no connection to the cloud: " + response.Describe());
    }
}

CloudHttpAnswer AnswerFrom(HttpResponse response) {
    CloudHttpAnswer answer;
    // With a transport error the status is forced to 0, so a half-received response can't pass for
    // an answer.
    answer.status = response.error == HttpError::None ? response.status : 0;
    answer.body = std::move(response.body);
    // Answers are read as bounded as requests: a node of the tree at most, wrapped once.
    auto parsed = answer.body.empty()
                      ? std::nullopt
                      : TreeValues::Parse(answer.body, TreeValues::kMaxTreeDepth + 1).Take();
    // An empty or unreadable body becomes a discarded value rather than JSON null, because null is
    // a real value here: it stands for a node that does not exist.
    answer.json = parsed ? std::move(*parsed) : nlohmann::json(nlohmann::json::value_t::discarded);
    // The transport error is tested first, since its status of 0 would otherwise be reported as an
    // HTTP failure. Of the real statuses, 204 leaves the default success in place, while 304
    // counts as a failure.
    if (response.error != HttpError::None) {
        answer.result = TransportFailure(response);
    } else if (answer.status < 200 || answer.status >= 300) {
        answer.result = CloudHttp::FailureFor(answer.status, answer.json, answer.body);
    }
    return answer;
}

}  // namespace

// Whoever takes the entry out of pending_ also takes over the one call of `done`; that is how an
// answer and a cancellation can't both complete a request.
struct CloudHttp::Pending {
    AnswerHandler done;
    HttpClient::RequestId request = 0;
};

// A stream's state is shared by the UI thread (handlers, closing), the HTTP
// worker (chunks arriving) and the idle watchdog (time since the last byte).
struct CloudHttp::StreamState {
    BytesHandler onBytes;
    EndHandler onEnd;
    // Atomic because the UI thread stores the id after the send has returned, while the watchdog
    // may read it from its own thread.
    std::atomic<HttpClient::RequestId> request{0};
    std::atomic<double> lastActivity{0.0};
    double idleLimit = 45.0;
    // The two flags differ on purpose: `ended` stops new chunks from being accepted on the worker,
    // but chunks already posted still reach onBytes until uiClosed is set as well.
    std::atomic<bool> ended{false};  // set once, by whoever ends the stream first
    bool uiClosed = false;           // UI thread: no handler runs any more
};

namespace {

// Watches open streams from one background thread and ends those that have
// been silent longer than their limit: the server sends keep-alives while
// idle, so silence means the connection is gone even when no socket error
// says so. The stream is cancelled and its end posted as a time-out.
class StreamWatchdog {
  public:
    using Expire = std::function<void()>;
    struct Entry {
        std::weak_ptr<void> owner;
        // Called with the watchdog's mutex held, so it must be quick and must not call Watch,
        // which would lock the same mutex again.
        std::function<bool()> expired;  // true when the stream is silent too long
        Expire expire;
    };

    static StreamWatchdog& Instance() {
        static StreamWatchdog watchdog;
        return watchdog;
    }

    void Watch(Entry entry) {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.push_back(std::move(entry));
#ifdef __EMSCRIPTEN__
        // No threads in the browser: the page's timer sweeps instead.
        if (!sweeping_) {
            sweeping_ = true;
            BrowserTimer::Every(kSweepSeconds, [this] { Sweep(); });
        }
#else
        // The thread starts with the first stream and is kept for later ones. Starting it under
        // the lock keeps two callers from both starting one.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
#endif
    }

    ~StreamWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        // Joined after the lock is released, because Run has to take the mutex again before it can
        // see stop_ and return.
        if (thread_.joinable()) thread_.join();
    }

  private:
    static constexpr double kSweepSeconds = 0.05;

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            // An early or spurious wake-up does no harm: it only brings the next sweep forward.
            // The notify in the destructor cuts the wait short at exit.
            wake_.wait_for(lock, std::chrono::duration<double>(kSweepSeconds));
            // Sweep locks the mutex itself, so it has to be free here.
            lock.unlock();
            Sweep();
            lock.lock();
        }
    }

    // Forgets the streams whose owner is gone and ends those silent too long.
    void Sweep() {
        // Expired entries are collected under the lock but run after it is released, so ending a
        // stream, which posts and cancels, never holds up Watch. Each entry is erased as it is
        // collected, so its callback runs once at most.
        std::vector<Expire> due;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto it = entries_.begin(); it != entries_.end();) {
                if (it->owner.expired()) {
                    it = entries_.erase(it);
                } else if (it->expired()) {
                    due.push_back(std::move(it->expire));
                    it = entries_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& fn : due) fn();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Entry> entries_;
    std::thread thread_;
    bool stop_ = false;
    bool sweeping_ = false;  // the browser's timer runs Sweep
};

}  // namespace

void CloudHttp::EnsureServices() {
    HttpClient::Shared();
    Dispatcher::Main();
}

std::shared_ptr<CloudHttp> CloudHttp::Create(std::shared_ptr<CloudConnection> connection) {
    // The constructor is private, so make_shared can't reach it. Objects must be owned by a
    // shared_ptr because the callbacks rely on weak_from_this.
    return std::shared_ptr<CloudHttp>(new CloudHttp(std::move(connection)));
}

CloudHttp::CloudHttp(std::shared_ptr<CloudConnection> connection)
    : connection_(std::move(connection)) {
    if (!connection_) connection_ = CloudConnection::Default();
}

CloudHttp::~CloudHttp() {
    // Nothing may call back into a destroyed object: answers still in flight
    // find no owner and are dropped.
    for (auto& [id, pending] : pending_) HttpClient::Shared().Cancel(pending->request);
    for (auto& [id, stream] : streams_) {
        // Chunks already posted hold the stream's state, not this object, so they would still run
        // after the destructor; uiClosed is what makes them do nothing.
        stream->ended = true;
        stream->uiClosed = true;
        HttpClient::Shared().Cancel(stream->request);
    }
}

// Picks the message in three steps: a 404 with {"error": "not found"} gives "not found", a 502
// with an HTML page gives the first 200 bytes of that page, and a 502 with an empty body gives
// "HTTP status 502".
CloudResult CloudHttp::FailureFor(int status, const nlohmann::json& body,
                                  const std::string& rawBody) {
    std::string message;
    if (body.is_object() && body.contains("error") && body["error"].is_string()) {
        message = body["error"].get<std::string>();
    } else {
        message = rawBody.substr(0, 200);
    }
    if (message.empty()) message = "HTTP status " + std::to_string(status);
    return CloudResult::Failure(CloudErrorKind::Http, status, message, status);
}

void CloudHttp::Send(const std::string& method, const std::string& pathOrUrl,
                     const std::string& body, const std::string& contentType, AnswerHandler done,
                     bool mayRefresh) {
    const bool hadToken = !connection_->IdToken().empty();
    // Wraps `done` and calls Send again with mayRefresh false, so the wrapped call takes the plain
    // path below. A request without a token skips this, as there is nothing to refresh.
    if (mayRefresh && hadToken) {
        // A 401 to a token means it expired: get a new one and try once more.
        std::weak_ptr<CloudHttp> self = weak_from_this();
        AnswerHandler first = [self, method, pathOrUrl, body, contentType,
                               done](const CloudHttpAnswer& answer) {
            auto http = self.lock();
            // The refresher is looked up when the answer arrives, so one installed or replaced
            // after sending is the one used.
            auto refresher = http ? http->connection_->Refresher() : nullptr;
            if (answer.status != 401 || !refresher) {
                if (done) done(answer);
                return;
            }
            refresher([self, method, pathOrUrl, body, contentType, done, answer](bool refreshed) {
                auto again = self.lock();
                if (!refreshed || !again) {
                    // Without a new token the caller gets the original 401 answer, not an error of
                    // the refresh.
                    if (done) done(answer);
                    return;
                }
                // MakeRequest reads the token afresh, so this attempt carries the new one. With
                // mayRefresh false a second 401 goes straight to `done`, which limits a request to
                // two sends.
                again->Send(method, pathOrUrl, body, contentType, done, false);
            });
        };
        return Send(method, pathOrUrl, body, contentType, std::move(first), false);
    }
    HttpRequest request = MakeRequest(method, pathOrUrl, body, contentType);
    const uint64_t id = nextId_++;
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    // Filed before the request is sent, so the answer finds its entry however soon it comes.
    pending_[id] = pending;
    std::weak_ptr<CloudHttp> self = weak_from_this();
    pending->request =
        HttpClient::Shared().Send(std::move(request), [self, id](HttpResponse response) {
            auto http = self.lock();
            if (!http) return;
            auto it = http->pending_.find(id);
            if (it == http->pending_.end()) return;  // cancelled: already completed
            std::shared_ptr<Pending> entry = it->second;
            // Removed before `done` runs, so the handler may send, cancel or count requests
            // without meeting its own entry; `entry` and `http` keep both objects alive meanwhile.
            http->pending_.erase(it);
            CloudHttpAnswer answer = AnswerFrom(std::move(response));
            if (entry->done) entry->done(answer);
        });
}

CloudHttp::StreamId CloudHttp::OpenStream(const std::string& pathOrUrl, BytesHandler onBytes,
                                          EndHandler onEnd) {
    const StreamId id = nextId_++;
    auto state = std::make_shared<StreamState>();
    state->onBytes = std::move(onBytes);
    state->onEnd = std::move(onEnd);
    // Read once at opening; a later change of the connection's limit affects new streams only.
    state->idleLimit = connection_->StreamIdleSeconds();
    // Starts the silence clock at opening, so connecting and waiting for the first byte count
    // against the limit too.
    state->lastActivity = NowSeconds();
    streams_[id] = state;

    // Ends the stream once, from any thread: the end is posted to the UI.
    std::weak_ptr<StreamState> weakState = state;
    auto end = [weakState](CloudResult result) {
        auto s = weakState.lock();
        // The exchange lets only the first caller through, so a broken connection and a time-out
        // arriving together produce one onEnd.
        if (!s || s->ended.exchange(true)) return;
        Dispatcher::Main().Post([s, result] {
            if (s->uiClosed) return;
            s->uiClosed = true;
            if (s->onEnd) s->onEnd(result);
        });
    };

    HttpRequest request;
    request.method = "GET";
    request.url = connection_->Resolve(pathOrUrl);
    for (auto& [name, value] : connection_->AuthHeaders())
        request.headers.emplace_back(name, value);
    request.headers.emplace_back("Accept", "text/event-stream");
    if (!connection_->ReuseConnections()) request.headers.emplace_back("Connection", "close");
    request.timeoutSeconds = 0;  // a stream lasts; the watchdog measures silence instead
    request.connectTimeoutSeconds = connection_->TimeoutSeconds();
    // Chunks are taken on the HTTP worker, so the silence measured is the
    // network's, not a busy UI thread's; they reach the UI through the dispatcher.
    request.postToMain = false;
    request.onData = [weakState](std::string_view chunk) {
        auto s = weakState.lock();
        if (!s || s->ended) return;
        s->lastActivity = NowSeconds();
        Dispatcher::Main().Post([s, bytes = std::string(chunk)] {
            if (s->uiClosed || !s->onBytes) return;
            s->onBytes(bytes);
        });
    };
    state->request = HttpClient::Shared().Send(std::move(request), [end](HttpResponse response) {
        if (response.error != HttpError::None) return end(TransportFailure(response));
        if (response.status < 200 || response.status >= 300) {
            nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
            return end(FailureFor(response.status, body, response.body));
        }
        // A listening stream is not meant to finish, so even an orderly end after a 2xx status is
        // reported as a lost connection.
        end(CloudResult::Failure(CloudErrorKind::Transport, CloudResult::kCodeNetwork,
                                 "the cloud closed the event stream"));
    });

    StreamWatchdog::Instance().Watch(
        {state,
         [weakState] {
             auto s = weakState.lock();
             // With a limit of 45 and the last byte at 100.0, the stream is still alive at 145.0
             // and expires at the first sweep after that, normally within about 0.05 seconds.
             return s && !s->ended && NowSeconds() - s->lastActivity > s->idleLimit;
         },
         [weakState, end] {
             auto s = weakState.lock();
             if (!s) return;
             // Ending comes before cancelling: the cancelled request may report back through `end`
             // too, and by then the time-out has already been recorded as the reason.
             end(CloudResult::Failure(CloudErrorKind::Timeout, CloudResult::kCodeTimeout,
                                      "the event stream fell silent (no keep-alive in time)"));
             HttpClient::Shared().Cancel(s->request);
         }});
    return id;
}

void CloudHttp::CloseStream(StreamId id) {
    auto it = streams_.find(id);
    if (it == streams_.end()) return;
    std::shared_ptr<StreamState> state = it->second;
    streams_.erase(it);
    state->uiClosed = true;
    // Cancels only when the stream had not ended by itself; otherwise the request is already over
    // or being cancelled by the watchdog.
    if (!state->ended.exchange(true)) HttpClient::Shared().Cancel(state->request);
}

void CloudHttp::CancelAll() {
    // The map is emptied before anything is cancelled, so an answer that still arrives finds no id
    // and is dropped.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& item : pending) {
        // A named copy: lambdas capture no structured bindings in older compilers.
        auto entry = item.second;
        HttpClient::Shared().Cancel(entry->request);
        // Posted rather than called here, so no handler runs inside CancelAll. The status stays 0,
        // so the refresh wrapper in Send passes the cancellation on without asking for a token.
        Dispatcher::Main().Post([entry] {
            CloudHttpAnswer answer;
            answer.result = CloudResult::Cancelled();
            answer.json = nlohmann::json::value_t::discarded;
            if (entry->done) entry->done(answer);
        });
    }
    auto streams = std::move(streams_);
    streams_.clear();
    for (auto& [id, state] : streams) {
        // Unlike requests, streams cancelled here end silently: onEnd is not called.
        state->uiClosed = true;
        if (!state->ended.exchange(true)) HttpClient::Shared().Cancel(state->request);
    }
}

// Reads URL, token and limits from the connection at each call, so a request reflects the sign-in
// state at the moment it is sent.
HttpRequest CloudHttp::MakeRequest(const std::string& method, const std::string& pathOrUrl,
                                   const std::string& body, const std::string& contentType) const {
    HttpRequest request;
    request.method = method;
    request.url = connection_->Resolve(pathOrUrl);
    for (auto& [name, value] : connection_->AuthHeaders())
        request.headers.emplace_back(name, value);
    request.headers.emplace_back("Accept", "application/json");
    if (!contentType.empty()) request.headers.emplace_back("Content-Type", contentType);
    if (!connection_->ReuseConnections()) request.headers.emplace_back("Connection", "close");
    request.body = body;
    request.timeoutSeconds = connection_->TimeoutSeconds();
    request.connectTimeoutSeconds = connection_->TimeoutSeconds();
    request.postToMain = true;
    return request;
}

// Bypasses pending_ and the token refresh: CancelAll does not reach this call, and a 401 is
// returned as it is.
CloudHttpAnswer CloudHttp::SendBlocking(const std::string& method, const std::string& pathOrUrl,
                                        const std::string& body, const std::string& contentType,
                                        double timeoutSeconds) {
    HttpRequest request = MakeRequest(method, pathOrUrl, body, contentType);
    request.timeoutSeconds = timeoutSeconds;
    request.connectTimeoutSeconds = timeoutSeconds;
    // The caller waits for the answer itself, so delivery must not depend on the UI thread, which
    // may be the very thread that is blocked.
    request.postToMain = false;
    return AnswerFrom(HttpClient::Shared().SendSync(std::move(request)));
}

size_t CloudHttp::PendingCount() const {
    // A stream that ended by itself still counts until CloseStream or CancelAll removes it.
    return pending_.size() + streams_.size();
}

}  // namespace twinsight
