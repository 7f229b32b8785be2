#include "RestServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>

#include "AccessRules.h"
#include "platform/Clock.h"
#include "platform/services/CloudPath.h"

namespace twinsight::cloud {

namespace {

thread_local std::chrono::steady_clock::time_point tRequestStart{};

// The HTTP library listens with a backlog of 5, which drops connections when
// many clients arrive at once; listening again on the bound socket widens it.
class WideServer : public httplib::Server {
  public:
    void WidenBacklog() { ::listen(svr_sock_, 1024); }
};

void Error(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(nlohmann::json({{"error", message}}).dump(), "application/json");
}

void Json(httplib::Response& res, const nlohmann::json& body, int status = 200) {
    res.status = status;
    res.set_content(TreeJson::Dump(body), "application/json");
}

}  // namespace

RestServer::RestServer(RestServices services) : s_(services) {}

RestServer::~RestServer() {
    Stop();
}

std::string RestServer::UserOf(const httplib::Request& req) const {
    std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0) return "";
    auto uid = s_.accounts->UserForToken(header.substr(prefix.size()));
    return uid ? *uid : "";
}

bool RestServer::Start(const std::string& host, int port, std::string* error) {
    server_ = std::make_unique<WideServer>();
    int threads = std::max(8, s_.options->workerThreads);
    server_->new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<size_t>(threads));
    };
    server_->set_payload_max_length(std::max(s_.options->maxBodyBytes, s_.options->maxUploadBytes) +
                                    1);
    server_->set_keep_alive_max_count(100000);
    server_->set_keep_alive_timeout(2);
    server_->set_read_timeout(10);
    server_->set_write_timeout(5);
    server_->set_tcp_nodelay(true);
    server_->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        tRequestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_->set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
        // A store that cannot be reached right now is no fault of the request
        // nor of the server: 503 tells clients to come back.
        if (res.status == 500 && res.body.find(kStoreUnavailable) != std::string::npos) {
            res.status = 503;
            res.set_header("Retry-After", "1");
        }
    });
    server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        std::string message = res.status == 413   ? "request body too large"
                              : res.status == 404 ? "no such endpoint"
                                                  : "request failed";
        Error(res, res.status, message);
    });
    server_->set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                      std::exception_ptr) { Error(res, 500, "internal error"); });
    server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        double ms = -1;
        if (tRequestStart.time_since_epoch().count() != 0)
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                           tRequestStart)
                     .count();
        if (s_.metrics)
            s_.metrics->CountRequest(req.method, Metrics::RouteOf(req.path), res.status,
                                     std::max(ms, 0.0) / 1000.0);
        if (!s_.options->logRequests && res.status < 500) return;
        std::string took = "-";
        if (ms >= 0) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.2fms", ms);
            took = buf;
        }
        tRequestStart = {};
        s_.log->Write(req.method + " " + req.path + " " + std::to_string(res.status) + " " + took);
    });
    Route();
    port_ = port == 0 ? server_->bind_to_any_port(host)
                      : (server_->bind_to_port(host, port) ? port : -1);
    if (port_ <= 0) {
        port_ = 0;
        if (error) *error = "cannot listen on " + host + ":" + std::to_string(port);
        server_.reset();
        return false;
    }
    static_cast<WideServer*>(server_.get())->WidenBacklog();
    stopping_ = false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only interrupts a server whose accept loop has begun; a Stop that
    // came earlier would leave the listening thread blocked for good.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void RestServer::Stop() {
    if (!server_) return;
    stopping_ = true;
    s_.streams->CloseAll();
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    port_ = 0;
}

void RestServer::Route() {
    auto& svr = *server_;
    auto db = [this](const httplib::Request& req, httplib::Response& res) {
        HandleDb(req, res, req.method);
    };
    svr.Get(R"(/db/(.*))", db);
    svr.Put(R"(/db/(.*))", db);
    svr.Patch(R"(/db/(.*))", db);
    svr.Post(R"(/db/(.*))", db);
    svr.Delete(R"(/db/(.*))", db);
    svr.Post(R"(/auth/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
        HandleAuth(req, res, req.matches[1]);
    });
    svr.Get("/auth/account", [this](const httplib::Request& req, httplib::Response& res) {
        HandleAuth(req, res, "account");
    });
    svr.Get(R"(/storage/url/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        HandleStorageUrl(req, res);
    });
    svr.Get(R"(/storage/o/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        HandleStorageGet(req, res);
    });
    svr.Put(R"(/storage/o/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        HandleStoragePut(req, res);
    });
    svr.Post(
        R"(/functions/([A-Za-z0-9_]+))",
        [this](const httplib::Request& req, httplib::Response& res) { HandleFunction(req, res); });
    svr.Get("/identity/me", [this](const httplib::Request& req, httplib::Response& res) {
        HandleIdentity(req, res);
    });
    svr.Get("/probe", [this](const httplib::Request&, httplib::Response& res) {
        // The marker comes first so that it lies within the 80 characters a
        // connectivity check reads.
        std::string page =
            "<html itemscope itemtype=\"" + s_.options->probeMarker +
            "\" lang=\"en\"><head><title>Twinsight cloud</title></head><body>online</body></html>";
        res.set_content(page, "text/html");
    });
    svr.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(s_.metrics ? s_.metrics->Render() : std::string(),
                        "text/plain; version=0.0.4");
    });
    svr.Get("/ip", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.remote_addr, "text/plain");
    });
}

void RestServer::HandleDb(const httplib::Request& req, httplib::Response& res,
                          const std::string& method) {
    // /db/<instance>/<path>.json, or /db/<instance>.json for the root.
    std::string rest = req.matches[1];
    const std::string suffix = ".json";
    if (rest.size() < suffix.size() ||
        rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) != 0)
        return Error(res, 400, "a database path must end in .json");
    rest.resize(rest.size() - suffix.size());
    size_t slash = rest.find('/');
    std::string instance = rest.substr(0, slash);
    std::string pathText = slash == std::string::npos ? "" : rest.substr(slash + 1);
    if (!AccessRules::IsPublicInstance(instance))
        return Error(res, 404, "unknown database \"" + instance + "\"");
    std::string why;
    auto path = TreePath::Parse(pathText, &why);
    if (!path) return Error(res, 400, "bad path: " + why);
    std::string uid = UserOf(req);

    if (method == "GET") {
        AccessVerdict verdict = AccessRules::CheckRead(instance, *path, uid);
        if (!verdict.allowed) return Error(res, verdict.status, verdict.message);
        if (req.get_header_value("Accept").find("text/event-stream") != std::string::npos)
            return Stream(instance, *path, res);
        auto value = s_.store->Read(instance, *path, &why);
        if (!value) return Error(res, 500, why);
        return Json(res, *value);
    }
    if (req.body.size() > s_.options->maxBodyBytes)
        return Error(res, 413, "request body too large");
    TreeWrite write;
    write.instance = instance;
    write.path = *path;
    bool isPush = false;
    if (method == "DELETE") {
        write.value = nullptr;
    } else {
        auto body = TreeJson::Parse(req.body, &why);
        if (!body) return Error(res, 400, why);
        // PATCH member names are paths and are checked below; their values, and
        // every other body, must hold only legal keys.
        bool ok = true;
        if (method == "PATCH" && body->is_object()) {
            for (auto it = body->begin(); ok && it != body->end(); ++it)
                ok = TreePath::ValidateValueKeys(it.value(), &why);
        } else {
            ok = TreePath::ValidateValueKeys(*body, &why);
        }
        if (!ok) return Error(res, 400, "bad key: " + why);
        write.value = std::move(*body);
    }
    if (method == "PATCH") {
        if (!write.value.is_object()) return Error(res, 400, "PATCH needs an object");
        std::vector<TreePath> members;
        for (auto it = write.value.begin(); it != write.value.end(); ++it) {
            auto member = TreePath::Parse(it.key(), &why);
            if (!member || member->IsRoot())
                return Error(res, 400, "bad key: " + (member ? "empty" : why));
            for (const auto& other : members)
                if (member->StartsWith(other) || other.StartsWith(*member))
                    return Error(res, 400, "PATCH members overlap: " + it.key());
            members.push_back(*member);
        }
        write.kind = TreeWrite::Kind::Update;
    }
    std::string pushKey;
    if (method == "POST") {
        isPush = true;
        int64_t ms = static_cast<int64_t>(s_.options->clock->UnixSeconds() * 1000.0);
        pushKey = s_.pushKeys->Next(ms);
        write.path = write.path.Child(pushKey);
    }
    AccessVerdict verdict = AccessRules::CheckWrite(write, uid, isPush);
    if (!verdict.allowed) return Error(res, verdict.status, verdict.message);
    TreeRequest request;
    request.conditions = std::move(verdict.conditions);
    nlohmann::json echo = method == "POST"     ? nlohmann::json({{"name", pushKey}})
                          : method == "DELETE" ? nlohmann::json()
                                               : write.value;
    request.writes.push_back(std::move(write));
    TreeOutcome outcome = s_.writes->Apply(std::move(request));
    if (!outcome.applied) {
        if (outcome.conditionFailed) return Error(res, 403, "permission denied: " + outcome.error);
        return Error(res, 500, outcome.error);
    }
    Json(res, echo);
}

void RestServer::Stream(const std::string& instance, const TreePath& path, httplib::Response& res) {
    // Each stream holds an HTTP worker; keep some for ordinary requests.
    size_t limit = static_cast<size_t>(std::max(4, s_.options->workerThreads - 8));
    if (s_.streams->Count() >= limit) return Error(res, 500, "too many open event streams");
    std::string why;
    auto listener = s_.writes->Listen(instance, path, s_.options->listenerQueueLimit, &why);
    if (!listener) return Error(res, 500, why);
    res.set_header("Cache-Control", "no-cache");
    double keepAlive = s_.options->keepAliveSeconds;
    EventStreams* streams = s_.streams;
    std::atomic<bool>* stopping = &stopping_;
    res.set_chunked_content_provider(
        "text/event-stream",
        [listener, keepAlive, stopping](size_t, httplib::DataSink& sink) {
            auto text = listener->Take(keepAlive);
            if (!text || stopping->load()) {
                if (listener->Overflowed()) {
                    std::string cancel = "event: cancel\ndata: \"listener fell behind\"\n\n";
                    sink.write(cancel.data(), cancel.size());
                }
                sink.done();
                return true;
            }
            std::string out = text->empty() ? EventStreams::KeepAliveText() : *text;
            // A failed write means the listener has gone; the stream ends.
            return sink.write(out.data(), out.size());
        },
        [streams, listener](bool) { streams->Remove(listener); });
}

void RestServer::HandleAuth(const httplib::Request& req, httplib::Response& res,
                            const std::string& call) {
    if (req.body.size() > s_.options->maxBodyBytes)
        return Error(res, 413, "request body too large");
    nlohmann::json body = nlohmann::json::object();
    if (call != "account" && call != "delete") {
        std::string why;
        auto parsed = TreeJson::Parse(req.body, &why);
        if (!parsed || !parsed->is_object()) {
            res.status = 400;
            res.set_content(
                nlohmann::json({{"error", "body must be a JSON object"}, {"code", 1}}).dump(),
                "application/json");
            return;
        }
        body = std::move(*parsed);
    }
    AuthAnswer answer;
    auto signedIn = [&](auto&& fn) {
        std::string uid = UserOf(req);
        if (uid.empty()) {
            answer = AuthAnswer{401, {{"error", "sign-in required"}, {"code", 1}}};
            return;
        }
        answer = fn(uid);
    };
    if (call == "signUp")
        answer = s_.accounts->SignUp(body);
    else if (call == "signInWithPassword")
        answer = s_.accounts->SignInWithPassword(body);
    else if (call == "signInWithCredential")
        answer = s_.accounts->SignInWithCredential(body);
    else if (call == "refresh")
        answer = s_.accounts->Refresh(body);
    else if (call == "link")
        signedIn([&](const std::string& uid) { return s_.accounts->Link(uid, body); });
    else if (call == "delete")
        signedIn([&](const std::string& uid) { return s_.accounts->Delete(uid); });
    else if (call == "account")
        signedIn([&](const std::string& uid) { return s_.accounts->Describe(uid); });
    else
        answer = AuthAnswer{404, {{"error", "unknown account call " + call}, {"code", 1}}};
    Json(res, answer.body, answer.status);
}

void RestServer::HandleStorageUrl(const httplib::Request& req, httplib::Response& res) {
    if (UserOf(req).empty()) return Error(res, 401, "sign-in required");
    std::string name = req.matches[1];
    std::string why;
    auto file = s_.storage->Resolve(name, &why);
    if (!file) return Error(res, 400, why);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec))
        return Error(res, 404, "object not found: " + name);
    // The address the caller reached us by, so the link works for it also
    // behind a proxy; our own address when it sent none usable.
    std::string host = req.get_header_value("Host");
    bool usable = !host.empty() && host.size() < 256 &&
                  host.find_first_of("/\\ @?#\r\n") == std::string::npos;
    if (!usable)
        host = (s_.options->host == "0.0.0.0" ? std::string("127.0.0.1") : s_.options->host) + ":" +
               std::to_string(port_);
    Json(res, {{"url", "http://" + host + "/storage/o/" + CloudPath::Encode(name, true)}});
}

void RestServer::HandleStorageGet(const httplib::Request& req, httplib::Response& res) {
    std::string name = req.matches[1];
    std::string why;
    if (!s_.storage->Resolve(name, &why)) return Error(res, 400, why);
    auto bytes = s_.storage->Read(name, &why);
    if (!bytes) return Error(res, 404, why + ": " + name);
    res.set_content(std::move(*bytes), FileStorage::ContentType(name));
}

void RestServer::HandleStoragePut(const httplib::Request& req, httplib::Response& res) {
    std::string uid = UserOf(req);
    if (uid.empty()) return Error(res, 401, "sign-in required");
    std::string name = req.matches[1];
    if (name != "users_images/custom/" + uid + ".jpg")
        return Error(res, 403,
                     "permission denied: only users_images/custom/<own uid>.jpg may be uploaded");
    if (req.body.size() > s_.options->maxUploadBytes)
        return Error(res, 413, "upload larger than the limit");
    if (req.body.size() < 3 || static_cast<unsigned char>(req.body[0]) != 0xFF ||
        static_cast<unsigned char>(req.body[1]) != 0xD8)
        return Error(res, 400, "upload is not a JPEG image");
    std::string why;
    if (!s_.storage->Write(name, req.body, &why)) return Error(res, 500, why);
    Json(res, {{"name", name}, {"size", req.body.size()}});
}

void RestServer::HandleIdentity(const httplib::Request& req, httplib::Response& res) {
    std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    std::string token =
        header.size() > prefix.size() && header.compare(0, prefix.size(), prefix) == 0
            ? header.substr(prefix.size())
            : std::string();
    auto identity = s_.accounts->IdentityForToken(token);
    if (!identity) return Error(res, 401, "unknown identity token");
    std::string url = identity->picture;
    if (!url.empty() && url.find("://") == std::string::npos)
        url = "http://127.0.0.1:" + std::to_string(port_) + "/storage/o/" +
              CloudPath::Encode(url, true);
    Json(res, {{"id", identity->subject},
               {"first_name", identity->name},
               {"email", identity->email},
               {"picture", {{"data", {{"is_silhouette", url.empty()}, {"url", url}}}}}});
}

void RestServer::HandleFunction(const httplib::Request& req, httplib::Response& res) {
    std::string uid = UserOf(req);
    if (uid.empty()) return Error(res, 401, "sign-in required");
    if (req.body.size() > s_.options->maxBodyBytes)
        return Error(res, 413, "request body too large");
    nlohmann::json data;
    if (!req.body.empty()) {
        std::string why;
        auto body = TreeJson::Parse(req.body, &why);
        if (!body) return Error(res, 400, why);
        if (body->is_object() && body->contains("data")) data = (*body)["data"];
    }
    auto [status, answer] = s_.functions->Call(req.matches[1], data, uid);
    Json(res, answer, status);
}

}  // namespace twinsight::cloud
