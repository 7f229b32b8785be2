#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace twinsight {

// Why a request did not produce an answer. An HTTP error status is not one of
// these: it arrives as an answer with its status code.
enum class HttpError { None, ConnectionRefused, Timeout, Dns, Cancelled, File, BadUrl, Other };

struct HttpRequest {
    std::string method = "GET";  // GET, PUT, PATCH, POST, DELETE, HEAD
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double timeoutSeconds = 30.0;  // the whole exchange; 0: no limit (event streams)
    double connectTimeoutSeconds = 10.0;
    // true: every callback runs on the UI thread through the main dispatcher;
    // false: on the client's worker thread (tools, tests, blocking sends).
    bool postToMain = true;
    // When set, a successful body is written to this file (through a temp file
    // beside it that is renamed on success and removed on failure).
    std::filesystem::path downloadTo;
    // Bytes received so far and the announced total (0 when unknown).
    std::function<void(int64_t received, int64_t total)> onProgress;
    // When set, each chunk of a successful answer is handed over as it
    // arrives instead of being kept in the body (event streams).
    std::function<void(std::string_view chunk)> onData;
};

struct HttpResponse {
    int status = 0;  // 0 when no answer came
    std::string body;
    std::map<std::string, std::string> headers;  // names in lower case
    HttpError error = HttpError::None;
    std::string errorMessage;

    // An answer came and its status is 2xx.
    bool Ok() const { return error == HttpError::None && status >= 200 && status < 300; }
    std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(body.begin(), body.end()); }
    std::optional<std::string> Header(const std::string& name) const;
    // One line for logs: "status 404" or "connection refused: ...".
    std::string Describe() const;
    static const char* ErrorName(HttpError error);
};

// Web requests over libcurl on one worker thread running a multi-transfer
// loop, so slow downloads and long event streams never block each other or
// the UI. Every request ends in exactly one completion (answer or error,
// never an exception). With `postToMain` the completion, progress and chunks
// reach the UI thread through `Dispatcher::Main()`. Only http and https are
// followed. Logs name the method and the URL without its query, so tokens
// never reach the log.
class HttpClient {
  public:
    using RequestId = uint64_t;
    using Completion = std::function<void(HttpResponse)>;

    // The process-wide client.
    static HttpClient& Shared();

    HttpClient();
    // Cancels what is still running (each gets its Cancelled completion) and
    // joins the worker.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a request; returns its id for Cancel.
    RequestId Send(HttpRequest request, Completion done);
    // Runs a request and waits for its answer; callbacks of the request run on
    // the worker thread. Never call from inside one of this client's
    // worker-thread callbacks.
    HttpResponse SendSync(HttpRequest request);
    // Stops a request: its completion reports Cancelled and, once Cancel has
    // returned, no progress or chunk callback of it runs on the UI thread.
    // Unknown or finished ids are ignored.
    void Cancel(RequestId id);
    void CancelAll();

    // GET of a text or bytes body (the body holds either).
    RequestId Get(const std::string& url, Completion done);
    // GET into a file with progress.
    RequestId Download(const std::string& url, const std::filesystem::path& file,
                       std::function<void(int64_t, int64_t)> progress, Completion done);
    // GET of a `text/event-stream`: `onChunk` receives the stream as it
    // comes until the server ends it or the request is cancelled.
    RequestId Stream(const std::string& url,
                     std::vector<std::pair<std::string, std::string>> headers,
                     std::function<void(std::string_view)> onChunk, Completion done);

    // Requests started and not yet finished.
    size_t ActiveCount() const;

    // The URL without user info, query and fragment; safe to log.
    static std::string RedactUrl(const std::string& url);
    // Why `request` may not leave (a method or a header name that is not a
    // token, a line break in a header's value), or none.
    static std::optional<std::string> Refusal(const HttpRequest& request);

  private:
    struct Transfer;
    void Run();
    void Start(std::shared_ptr<Transfer> transfer);
    void Finish(const std::shared_ptr<Transfer>& transfer, HttpResponse response);
    void Wake();

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<std::shared_ptr<Transfer>> incoming_;
    std::vector<RequestId> cancels_;
    std::map<RequestId, std::shared_ptr<Transfer>> active_;
    RequestId nextId_ = 1;
    bool stopping_ = false;
    void* multi_ = nullptr;  // CURLM*, kept opaque so callers never see curl
    std::thread worker_;
};

}  // namespace twinsight
