#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/cloud/CloudConnection.h"
#include "platform/cloud/CloudResult.h"

namespace twinsight {

struct HttpRequest;

// One answer of the cloud as the clients of this folder see it.
struct CloudHttpAnswer {
    CloudResult result;   // failure for no answer, a time-out or a status >= 300
    int status = 0;       // the HTTP status; 0 when no answer arrived
    std::string body;     // the raw body
    nlohmann::json json;  // the body parsed as JSON; discarded when it is not JSON
};

// The bridge between the cloud clients and the foundation's HTTP client: it
// adds the connection's Authorization header and time limit to each request,
// turns transport errors, time-outs and error statuses into CloudResults
// (with the server's {"error": ...} text), tracks what is in flight so it can
// be cancelled, and opens the event streams of value listeners.
//
// All handlers run on the UI thread. After CancelAll every pending request
// completes once with a cancellation and later answers are dropped.
class CloudHttp : public std::enable_shared_from_this<CloudHttp> {
  public:
    using AnswerHandler = std::function<void(const CloudHttpAnswer&)>;
    using BytesHandler = std::function<void(const std::string& bytes)>;
    using EndHandler = std::function<void(const CloudResult& result)>;
    using StreamId = uint64_t;

    static std::shared_ptr<CloudHttp> Create(std::shared_ptr<CloudConnection> connection);
    // Brings up the process-wide HTTP client and dispatcher. Holders of
    // long-lived clients call it before their own static is made, so those
    // services are torn down after the clients at exit (statics end in the
    // reverse order of their making).
    static void EnsureServices();
    ~CloudHttp();

    const std::shared_ptr<CloudConnection>& Connection() const { return connection_; }

    // Sends one request (the path is resolved against the connection's base
    // URL); `done` runs exactly once. When the cloud answers 401 to a request
    // that carried a token and `mayRefresh` holds, the connection's token
    // refresher runs and, when it got a new token, the request is sent once
    // more.
    void Send(const std::string& method, const std::string& pathOrUrl, const std::string& body,
              const std::string& contentType, AnswerHandler done, bool mayRefresh = true);

    // Sends one request and waits for its answer (at most `timeoutSeconds`),
    // on the calling thread; for start-up steps that must finish before the
    // first frame. Never call it from an HTTP callback.
    CloudHttpAnswer SendBlocking(const std::string& method, const std::string& pathOrUrl,
                                 const std::string& body, const std::string& contentType,
                                 double timeoutSeconds);

    // Opens an event stream (GET with "Accept: text/event-stream"). `onBytes`
    // gets the body as it arrives; `onEnd` runs once when the stream ends for
    // any reason but CloseStream: an error status, the server closing it, the
    // connection breaking, or no byte within the connection's idle limit.
    StreamId OpenStream(const std::string& pathOrUrl, BytesHandler onBytes, EndHandler onEnd);
    // Closes a stream; none of its handlers runs afterwards.
    void CloseStream(StreamId id);

    // Cancels every pending request and stream (see above).
    void CancelAll();
    size_t PendingCount() const;

    // The failure for an answer with an error status: the server's "error"
    // text, kind Http, code = the status.
    static CloudResult FailureFor(int status, const nlohmann::json& body,
                                  const std::string& rawBody);

  private:
    explicit CloudHttp(std::shared_ptr<CloudConnection> connection);
    HttpRequest MakeRequest(const std::string& method, const std::string& pathOrUrl,
                            const std::string& body, const std::string& contentType) const;
    struct Pending;
    struct StreamState;

    std::shared_ptr<CloudConnection> connection_;
    uint64_t nextId_ = 1;
    // Touched on the UI thread only.
    std::map<uint64_t, std::shared_ptr<Pending>> pending_;
    std::map<StreamId, std::shared_ptr<StreamState>> streams_;
};

}  // namespace twinsight
