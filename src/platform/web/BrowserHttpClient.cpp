// HttpClient in the browser: each request is one fetch() of the page, read
// as a stream so downloads report progress and event streams hand over their
// bytes as they arrive (fetch rather than EventSource, which can send no
// Authorization header). The answer's parts come back into C++ through three
// exported entry points (head, chunk, done), on the page's only thread;
// completions, progress and chunks still go through Dispatcher::Main() like
// the desktop's, so callers see the same order of things. SendSync, needed
// only while the game starts, is a synchronous XMLHttpRequest.
#include <emscripten.h>

#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/engine/Dispatcher.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {

// Error codes of the bridge, as the JavaScript side reports them.
enum BridgeError { kBridgeOk = 0, kBridgeNetwork = 1, kBridgeTimeout = 2, kBridgeCancelled = 3 };

struct WebTransfer {
    HttpClient::RequestId id = 0;
    HttpRequest request;
    HttpClient::Completion done;
    HttpResponse response;
    std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
    std::filesystem::path tempFile;
    FILE* file = nullptr;
    std::string fileError;
    int64_t received = 0, total = 0;

    bool Success() const { return response.status >= 200 && response.status < 300; }

    // Runs `fn` where the request wants its callbacks, unless cancelled.
    template <class Fn>
    void Deliver(Fn fn) {
        if (!request.postToMain) return fn();
        Dispatcher::Main().Post([fn = std::move(fn), cancelled = cancelled] {
            if (!*cancelled) fn();
        });
    }
};

std::map<HttpClient::RequestId, std::shared_ptr<WebTransfer>>& Transfers() {
    static std::map<HttpClient::RequestId, std::shared_ptr<WebTransfer>> transfers;
    return transfers;
}

std::shared_ptr<WebTransfer> Find(int id) {
    auto it = Transfers().find(static_cast<HttpClient::RequestId>(id));
    return it == Transfers().end() ? nullptr : it->second;
}

std::string HeadersJson(const HttpRequest& request) {
    nlohmann::json pairs = nlohmann::json::array();
    for (const auto& [name, value] : request.headers) pairs.push_back({name, value});
    return pairs.dump();
}

void Complete(const std::shared_ptr<WebTransfer>& t, HttpResponse response);

}  // namespace

}  // namespace twinsight

// The JavaScript half (browser-bridge.js): starts a fetch, aborts one, and
// runs a synchronous request whose parts reach the entry points below before
// it returns.
extern "C" {
void ts_fetch_start(int id, const char* method, const char* url, const char* headers,
                    const char* body, int bodyLength, double timeoutMs);
void ts_fetch_abort(int id);
void ts_xhr_sync(int id, const char* method, const char* url, const char* headers, const char* body,
                 int bodyLength);
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void ts_fetch_head(int id, int status, const char* headers) {
    using namespace twinsight;
    auto t = Find(id);
    if (!t) return;
    t->response.status = status;
    t->response.headers.clear();
    std::string_view text(headers);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string name(line.substr(0, colon));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        t->response.headers[name] = std::string(value);
    }
    if (auto length = t->response.Header("content-length")) t->total = std::atoll(length->c_str());
}

EMSCRIPTEN_KEEPALIVE void ts_fetch_chunk(int id, const char* data, int length) {
    using namespace twinsight;
    auto t = Find(id);
    if (!t || length <= 0) return;
    const size_t size = static_cast<size_t>(length);
    if (t->Success() && !t->request.downloadTo.empty()) {
        if (!t->file && t->fileError.empty()) {
            std::error_code ec;
            const auto target = t->request.downloadTo;
            if (target.has_parent_path())
                std::filesystem::create_directories(target.parent_path(), ec);
            t->tempFile = target.string() + ".part" + std::to_string(t->id);
            t->file = std::fopen(t->tempFile.c_str(), "wb");
            if (!t->file) t->fileError = "cannot create " + t->tempFile.string();
        }
        if (t->file && std::fwrite(data, 1, size, t->file) != size)
            t->fileError = "cannot write " + t->tempFile.string();
    } else if (t->Success() && t->request.onData) {
        t->Deliver([t, chunk = std::string(data, size)] { t->request.onData(chunk); });
    } else {
        t->response.body.append(data, size);
    }
    t->received += length;
    if (t->request.onProgress && t->Success())
        t->Deliver([t, received = t->received, total = t->total] {
            t->request.onProgress(received, total);
        });
}

EMSCRIPTEN_KEEPALIVE void ts_fetch_done(int id, int error, const char* message) {
    using namespace twinsight;
    auto t = Find(id);
    if (!t) return;
    HttpResponse response = std::move(t->response);
    switch (error) {
        case kBridgeOk:
            break;
        case kBridgeTimeout:
            response.error = HttpError::Timeout;
            break;
        case kBridgeCancelled:
            response.error = HttpError::Cancelled;
            break;
        default:
            // The browser tells no more than that the request failed: the
            // cloud is unreachable or the connection broke.
            response.error = HttpError::ConnectionRefused;
            break;
    }
    if (error != kBridgeOk) response.errorMessage = message;
    if (error == kBridgeOk && !t->fileError.empty()) {
        response.error = HttpError::File;
        response.errorMessage = t->fileError;
    }
    Complete(t, std::move(response));
}

}  // extern "C"

namespace twinsight {

namespace {

void Complete(const std::shared_ptr<WebTransfer>& t, HttpResponse response) {
    Transfers().erase(t->id);
    if (t->file) std::fclose(t->file);
    t->file = nullptr;
    const HttpRequest& request = t->request;
    if (!request.downloadTo.empty()) {
        std::error_code ec;
        if (response.Ok()) {
            if (t->tempFile.empty()) {  // an empty body still makes a file
                t->tempFile = request.downloadTo.string() + ".part" + std::to_string(t->id);
                if (FILE* empty = std::fopen(t->tempFile.c_str(), "wb")) std::fclose(empty);
            }
            std::filesystem::rename(t->tempFile, request.downloadTo, ec);
            if (ec) {
                response.error = HttpError::File;
                response.errorMessage =
                    "cannot move the download into " + request.downloadTo.string();
            }
        }
        if (!t->tempFile.empty()) std::filesystem::remove(t->tempFile, ec);
    }
    if (response.error != HttpError::None && response.error != HttpError::Cancelled)
        Log::Warn("http: " + request.method + " " + HttpClient::RedactUrl(request.url) +
                  " failed: " + response.Describe());
    if (!t->done) return;
    HttpClient::Completion done = std::move(t->done);
    if (request.postToMain) {
        Dispatcher::Main().Post([done = std::move(done), response = std::move(response)]() mutable {
            done(std::move(response));
        });
    } else {
        done(std::move(response));
    }
}

// The request's refusal before it leaves, or none: what both transports
// refuse, and any scheme but http and https.
std::optional<std::string> WebRefusal(const HttpRequest& request) {
    if (auto why = HttpClient::Refusal(request)) return why;
    if (request.url.rfind("http://", 0) != 0 && request.url.rfind("https://", 0) != 0)
        return "only http and https are followed";
    return std::nullopt;
}

// Registers a transfer of `request` under `id`. A request refused before it
// leaves completes at once (BadUrl) and gives none.
std::shared_ptr<WebTransfer> Begin(HttpClient::RequestId id, HttpRequest request,
                                   HttpClient::Completion done) {
    auto t = std::make_shared<WebTransfer>();
    t->id = id;
    t->request = std::move(request);
    t->done = std::move(done);
    Transfers()[t->id] = t;
    if (auto refused = WebRefusal(t->request)) {
        HttpResponse response;
        response.error = HttpError::BadUrl;
        response.errorMessage = *refused;
        Complete(t, std::move(response));
        return nullptr;
    }
    return t;
}

}  // namespace

HttpClient& HttpClient::Shared() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    Dispatcher::Main();
}

HttpClient::~HttpClient() {
    CancelAll();
}

void HttpClient::Wake() {}

HttpClient::RequestId HttpClient::Send(HttpRequest request, Completion done) {
    const RequestId id = nextId_++;
    const auto t = Begin(id, std::move(request), std::move(done));
    if (!t) return id;
    const HttpRequest& r = t->request;
    const double timeoutMs = r.timeoutSeconds > 0 ? r.timeoutSeconds * 1000.0 : 0.0;
    ts_fetch_start(static_cast<int>(t->id), r.method.c_str(), r.url.c_str(), HeadersJson(r).c_str(),
                   r.body.data(), static_cast<int>(r.body.size()), timeoutMs);
    return id;
}

HttpResponse HttpClient::SendSync(HttpRequest request) {
    request.postToMain = false;
    HttpResponse answer;
    const auto t = Begin(nextId_++, std::move(request),
                         [&answer](HttpResponse response) { answer = std::move(response); });
    if (!t) return answer;
    const HttpRequest& r = t->request;
    ts_xhr_sync(static_cast<int>(t->id), r.method.c_str(), r.url.c_str(), HeadersJson(r).c_str(),
                r.body.data(), static_cast<int>(r.body.size()));
    return answer;
}

void HttpClient::Cancel(RequestId id) {
    auto t = Find(static_cast<int>(id));
    if (!t) return;
    *t->cancelled = true;
    ts_fetch_abort(static_cast<int>(id));
}

void HttpClient::CancelAll() {
    std::vector<RequestId> ids;
    for (const auto& [id, t] : Transfers()) ids.push_back(id);
    for (RequestId id : ids) Cancel(id);
}

size_t HttpClient::ActiveCount() const {
    return Transfers().size();
}

}  // namespace twinsight
