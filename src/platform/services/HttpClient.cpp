/*
 * Carries out web requests on one worker thread that drives a curl multi handle. Send registers a
 * transfer and wakes the worker; Run starts it, lets curl call the static callbacks of Transfer as
 * data comes in, and hands the outcome to Finish, which settles the download file, frees the curl
 * handle and delivers the completion. The mutex guards the queues, the active map, the id counter
 * and the stop flag. It is not recursive and Finish takes it, so Finish must be called without it
 * held.
 */
#include "platform/services/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <future>

#include "platform/engine/Dispatcher.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Also takes off the line break that curl leaves at the end of each header line.
std::string Trim(std::string_view text) {
    size_t start = 0, end = text.size();
    while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string(text.substr(start, end - start));
}

// Codes not listed become Other; the detail then survives only in the response's error message.
HttpError ErrorOf(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
            return HttpError::ConnectionRefused;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpError::Timeout;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpError::Dns;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpError::BadUrl;
        default:
            return HttpError::Other;
    }
}

}  // namespace

// What the worker-thread curl callbacks hand to the UI thread. Shared with
// the posted actions, which check `cancelled` so nothing runs after Cancel.
struct Hooks {
    std::function<void(int64_t, int64_t)> onProgress;
    std::function<void(std::string_view)> onData;
    // Set on the cancelling thread or the worker and read on the UI thread, hence atomic.
    std::atomic<bool> cancelled{false};
    bool postToMain = true;

    template <class Fn>
    void Deliver(Fn fn, std::shared_ptr<Hooks> self) {
        if (!postToMain) {
            fn();
            return;
        }
        // The flag is tested when the action runs, not when it is posted, so a chunk already
        // queued is dropped if Cancel comes first. Holding self keeps the hooks alive after the
        // transfer is gone.
        Dispatcher::Main().Post([fn = std::move(fn), self = std::move(self)] {
            if (!self->cancelled.load()) fn();
        });
    }
};

// Everything one request needs while curl works on it. Curl holds raw pointers into this object
// (callbacks, error buffer, body), so it must live until the easy handle has left the multi
// handle; the entry in active_ sees to that.
struct HttpClient::Transfer {
    RequestId id = 0;
    HttpRequest request;
    Completion done;
    std::shared_ptr<Hooks> hooks = std::make_shared<Hooks>();
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpResponse response;
    std::filesystem::path tempFile;
    FILE* file = nullptr;
    bool fileFailed = false;
    std::string fileError;
    // Starts at -1 so that a first report of 0 bytes still counts as a change.
    curl_off_t lastReceived = -1;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Looks at the latest status curl has seen, so redirects and error answers count as no success
    // while they pass through.
    bool Success() const {
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        return code >= 200 && code < 300;
    }

    // Sends a successful body to the file, or else to onData, or else into the response. The body
    // of an error answer is kept in the response even for downloads and streams, so the caller can
    // read the server's explanation.
    static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t length = size * count;
        if (t->Success() && !t->request.downloadTo.empty()) {
            // The file is made at the first successful bytes, so a 404 leaves nothing on disk.
            // Returning less than length makes curl abort the transfer; Run then reports
            // fileError.
            if (!t->file && !t->OpenFile()) return 0;
            if (std::fwrite(data, 1, length, t->file) != length) {
                t->fileFailed = true;
                t->fileError = "cannot write " + t->tempFile.string();
                return 0;
            }
            return length;
        }
        if (t->Success() && t->hooks->onData) {
            std::shared_ptr<Hooks> hooks = t->hooks;
            // The bytes are copied because curl's buffer is valid only during this callback, while
            // a posted action runs later.
            hooks->Deliver([hooks, chunk = std::string(data, length)] { hooks->onData(chunk); },
                           hooks);
            return length;
        }
        t->response.body.append(data, length);
        return length;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t length = size * count;
        std::string_view line(data, length);
        if (line.rfind("HTTP/", 0) == 0) {
            t->response.headers.clear();  // a new answer after a redirect
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            // Splits at the first colon, so a value such as a URL keeps its own. "Content-Type:
            // text/html" is stored under "content-type"; when a name repeats, the last value wins.
            t->response.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
        }
        return length;
    }

    static int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(user);
        // Curl calls this even when nothing new has arrived; only a changed count of a successful
        // answer is reported. Returning anything but 0 here would abort the transfer.
        if (now == t->lastReceived || !t->Success()) return 0;
        t->lastReceived = now;
        std::shared_ptr<Hooks> hooks = t->hooks;
        const int64_t received = now, announced = total;
        hooks->Deliver([hooks, received, announced] { hooks->onProgress(received, announced); },
                       hooks);
        return 0;
    }

    bool OpenFile() {
        std::error_code ec;
        const auto target = request.downloadTo;
        if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
        // The temp file sits beside the target so that the rename stays in one folder, and the id
        // keeps two downloads of this client to the same target apart: request 7 for map.bin
        // writes map.bin.part7.
        tempFile = target.string() + ".part" + std::to_string(id);
        file = std::fopen(tempFile.c_str(), "wb");
        if (!file) {
            fileFailed = true;
            fileError = "cannot create " + tempFile.string();
            return false;
        }
        return true;
    }

    // Needs the easy handle to be out of the multi handle already. The header list goes after the
    // handle that refers to it, and each pointer is cleared so a second call does nothing.
    void Release() {
        if (easy) curl_easy_cleanup(easy);
        easy = nullptr;
        if (headerList) curl_slist_free_all(headerList);
        headerList = nullptr;
        if (file) std::fclose(file);
        file = nullptr;
    }
};

HttpClient& HttpClient::Shared() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    static std::once_flag once;
    // Curl's global setup is done once per process, however many clients are made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Made before this client so that it outlives the process-wide client,
    // whose shutdown still posts the last completions into it.
    Dispatcher::Main();
    // Must exist before the thread starts, since Run uses it at once.
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { Run(); });
}

// Waking the worker spares the wait for its poll to time out. The join comes before the cleanup
// because Run, on its way out, still removes handles from multi_.
HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    Wake();
    if (worker_.joinable()) worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// Curl allows this call from other threads. If the worker is not polling just then, its next poll
// returns at once, so a wake is not lost.
void HttpClient::Wake() {
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

HttpClient::RequestId HttpClient::Send(HttpRequest request, Completion done) {
    auto transfer = std::make_shared<Transfer>();
    // The hooks are taken out before the request itself is moved into the transfer.
    transfer->hooks->onProgress = std::move(request.onProgress);
    transfer->hooks->onData = std::move(request.onData);
    transfer->hooks->postToMain = request.postToMain;
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    bool stopped = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        transfer->id = nextId_++;
        // Read under the same lock that Run uses to take the queue and the stop flag together, so
        // a request is either seen by the worker's last round or refused here.
        stopped = stopping_;
        if (!stopped) {
            active_[transfer->id] = transfer;
            incoming_.push_back(transfer);
        }
    }
    if (stopped) {
        HttpResponse response;
        response.error = HttpError::Cancelled;
        response.errorMessage = "the client is shutting down";
        // Runs on the calling thread; with postToMain off, the completion is called before Send
        // returns.
        Finish(transfer, std::move(response));
        return transfer->id;
    }
    Wake();
    return transfer->id;
}

HttpResponse HttpClient::SendSync(HttpRequest request) {
    // A caller on the UI thread would otherwise block here while its completion waits in the
    // dispatcher for that same thread.
    request.postToMain = false;
    // Shared because a std::function must be copyable and a promise is not.
    auto promise = std::make_shared<std::promise<HttpResponse>>();
    auto answer = promise->get_future();
    Send(std::move(request),
         [promise](HttpResponse response) { promise->set_value(std::move(response)); });
    return answer.get();
}

void HttpClient::Cancel(RequestId id) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = active_.find(id);
        if (it == active_.end()) return;
        // The flag silences posted progress and chunks at once; the worker does the curl side
        // later. The completion does not depend on the flag and still arrives.
        it->second->hooks->cancelled = true;
        cancels_.push_back(id);
    }
    Wake();
}

void HttpClient::CancelAll() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [id, transfer] : active_) {
            transfer->hooks->cancelled = true;
            cancels_.push_back(id);
        }
    }
    Wake();
}

size_t HttpClient::ActiveCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Includes requests still waiting in the queue. A request no longer counts when its own
    // completion runs.
    return active_.size();
}

// Runs on the worker. Each early exit goes through Finish, so a request that never starts still
// gets its completion.
void HttpClient::Start(std::shared_ptr<Transfer> transfer) {
    HttpRequest& request = transfer->request;
    HttpResponse refused;
    refused.error = HttpError::BadUrl;
    if (auto why = Refusal(request)) {
        refused.errorMessage = *why;
        return Finish(transfer, std::move(refused));
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        refused.error = HttpError::Other;
        refused.errorMessage = "cannot start a transfer";
        return Finish(transfer, std::move(refused));
    }
    transfer->easy = easy;
    Transfer* t = transfer.get();
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // Lets Run find the transfer again from the easy handle.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t);
    // Keeps curl from using signals for timeouts, which does not work with several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // https answers count only from a certificate that checks out for the
    // host (the cloud fetches sign-in keys through here).
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t);
    if (t->hooks->onProgress) {
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t);
    }
    // Curl counts in milliseconds: 2.5 becomes 2500. At 0 the option is left unset, which means no
    // limit.
    if (request.timeoutSeconds > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(request.timeoutSeconds * 1000));
    if (!request.downloadTo.empty()) {
        // A download that stalls is given up long before its overall limit.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // Under 1 byte per second for 30 seconds ends the download as a Timeout.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 30L);
    }
    if (request.connectTimeoutSeconds > 0)
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(request.connectTimeoutSeconds * 1000));

    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        // Sets only the method word; the body options below decide whether a body is sent. A
        // DELETE without a body goes out bare, while an empty POST still announces a length of 0.
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (!request.body.empty() || request.method == "POST" || request.method == "PUT" ||
            request.method == "PATCH") {
            // Curl does not copy these bytes, so request.body must stay untouched until the
            // transfer ends. The explicit size lets the body contain zero bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body.size()));
        }
    }
    // "Expect:" turns off the 100-continue round trip that delays larger bodies.
    t->headerList = curl_slist_append(t->headerList, "Expect:");
    for (const auto& [name, value] : request.headers)
        t->headerList = curl_slist_append(t->headerList, (name + ": " + value).c_str());
    // The list is not copied either, so it stays with the transfer until Release.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headerList);

    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        refused.error = HttpError::Other;
        refused.errorMessage = "cannot start a transfer";
        Finish(transfer, std::move(refused));
    }
}

void HttpClient::Finish(const std::shared_ptr<Transfer>& transfer, HttpResponse response) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Leaving the map first means a later Cancel with this id does nothing.
        active_.erase(transfer->id);
    }
    Transfer& t = *transfer;
    if (t.file) {
        std::fclose(t.file);
        t.file = nullptr;
    }
    const HttpRequest& request = t.request;
    if (!request.downloadTo.empty()) {
        std::error_code ec;
        // An empty tempFile here means that no body bytes came. The rename replaces an existing
        // target, which stays as it was when the request fails.
        if (response.Ok()) {
            if (t.tempFile.empty() && !t.OpenFile()) {  // an empty body still makes a file
                response.error = HttpError::File;
                response.errorMessage = t.fileError;
            } else {
                if (t.file) std::fclose(t.file);
                t.file = nullptr;
                std::filesystem::rename(t.tempFile, request.downloadTo, ec);
                if (ec) {
                    response.error = HttpError::File;
                    response.errorMessage =
                        "cannot move the download into " + request.downloadTo.string();
                }
            }
        }
        // After a successful rename there is nothing left to remove; otherwise this deletes the
        // partial download.
        if (!t.tempFile.empty()) std::filesystem::remove(t.tempFile, ec);
    }
    t.Release();
    if (response.error != HttpError::None && response.error != HttpError::Cancelled)
        Log::Warn("http: " + request.method + " " + RedactUrl(request.url) +
                  " failed: " + response.Describe());

    if (!t.done) return;
    if (t.hooks->postToMain) {
        Dispatcher::Main().Post(
            [done = std::move(t.done), response = std::move(response)]() mutable {
                done(std::move(response));
            });
    } else {
        // Called without the lock held, so the completion may call Send or Cancel. On the worker,
        // SendSync would wait for the very thread it is blocking.
        Completion done = std::move(t.done);
        done(std::move(response));
    }
}

void HttpClient::Run() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    while (true) {
        std::vector<std::shared_ptr<Transfer>> starting;
        std::vector<RequestId> cancelling;
        bool stop = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            starting.swap(incoming_);
            cancelling.swap(cancels_);
            stop = stopping_;
            // Shutdown cancels whatever is still registered, including the requests taken from the
            // queue just now.
            if (stop)
                for (auto& [id, transfer] : active_) cancelling.push_back(id);
        }
        // Starting comes before cancelling, so a request sent and cancelled between two rounds is
        // started, removed again and completed once.
        for (auto& transfer : starting) Start(transfer);
        for (RequestId id : cancelling) {
            std::shared_ptr<Transfer> transfer;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = active_.find(id);
                if (it != active_.end()) transfer = it->second;
            }
            // An id may be listed twice or have finished on its own; it is then no longer in the
            // map.
            if (!transfer) continue;
            transfer->hooks->cancelled = true;
            // Must happen before Finish frees the handle.
            if (transfer->easy) curl_multi_remove_handle(multi, transfer->easy);
            HttpResponse response;
            response.error = HttpError::Cancelled;
            Finish(transfer, std::move(response));
        }
        if (stop) break;

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            // Read before the handle is removed, because the message does not outlive the removal.
            const CURLcode code = message->data.result;
            Transfer* raw = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
            curl_multi_remove_handle(multi, easy);
            std::shared_ptr<Transfer> transfer;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (raw) {
                    auto it = active_.find(raw->id);
                    if (it != active_.end()) transfer = it->second;
                }
            }
            if (!transfer) continue;
            HttpResponse response = std::move(transfer->response);
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            response.status = static_cast<int>(status);
            // Checked before the curl code, which would show a failed file only as a general write
            // error.
            if (transfer->fileFailed) {
                response.error = HttpError::File;
                response.errorMessage = transfer->fileError;
            } else if (code != CURLE_OK) {
                response.error = ErrorOf(code);
                response.errorMessage =
                    transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(code);
            }
            Finish(transfer, std::move(response));
        }
        // Sleeps until a socket is ready, Wake is called or a second has passed.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

}  // namespace twinsight
