/*
 * Serves the cloud's HTTP interface by mapping URL patterns to handlers that call the store,
 * accounts, storage, console and other services. Start builds the server, sets its hooks, lets
 * Route bind the handlers and then begins serving; Stop undoes this. Requests with a body pass
 * through ReadBody first. Database requests go on to DbTargetOf, then to DbRead or to one of the
 * write handlers, which meet in CommitDbWrite. Handlers report failure by filling the response and
 * returning, except that UserOf throws when the store cannot check a token, and the exception
 * handler turns that into a 503.
 */
#include "RestServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>

#include "AccessRules.h"
#include "AsyncHttpServer.h"
#include "PushTopics.h"
#include "StoreReadiness.h"
#include "WebGameRoute.h"
#include "platform/Clock.h"
#include "platform/services/CloudPath.h"
#include "platform/services/Utf8.h"

namespace twinsight::cloud {

namespace {

// When the request now running on this thread began. The pre-routing hook sets it and the logger
// reads it, so it is kept per thread for requests running side by side. An answer deferred and
// sent later takes its start from DeferredSince instead. The zero value means no start is known.
thread_local std::chrono::steady_clock::time_point tRequestStart{};

// Replaces the status and body in res with a JSON object holding the message under "error". It
// returns nothing, so handlers can write "return Error(...)" to answer and leave in one step.
// Headers such as Retry-After have to be added separately.
void Error(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    // A message may quote what the caller sent; malformed bytes become U+FFFD
    // rather than an exception.
    res.set_content(nlohmann::json({{"error", message}})
                        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    "application/json");
}

// Sends the answer prepared in res and then ends the connection: what follows
// on it (a body never read, or not wholly) cannot be told from a next request.
// The library keeps a connection open whatever the answer's headers say, but
// closes it when a content provider cancels after writing.
void AnswerThenClose(httplib::Response& res) {
    // The provider below runs after this function has returned, so the text moves into shared
    // storage that the provider's lambda keeps alive.
    auto body = std::make_shared<std::string>(std::move(res.body));
    std::string type = res.get_header_value("Content-Type");
    res.body.clear();
    // The type was copied out above and is given to set_content_provider, which adds its own
    // Content-Type header. Headers can repeat in the library, so the old one has to go first.
    res.headers.erase("Content-Type");
    // Besides telling the client, this header is the mark by which the error handler set in Start
    // knows the answer is already complete, since its body is empty by now.
    res.set_header("Connection", "close");
    res.set_content_provider(body->size(), type,
                             [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // Writes all that was asked for and then cancels by returning
                                 // false, which is what ends the connection. Returning true would
                                 // leave it open.
                                 sink.write(body->data() + offset, length);
                                 return false;
                             });
}

// Builds a write with its kind left at the default, which sets the value at the path; DbUpdate
// changes the kind afterwards. A null value is how DbDelete asks for removal.
TreeWrite WriteOf(const std::string& instance, const TreePath& path, nlohmann::json value) {
    TreeWrite write;
    write.instance = instance;
    write.path = path;
    write.value = std::move(value);
    return write;
}

// The balancer's checks, /probe and /ready, from a request's first bytes.
bool IsHealthCheck(std::string_view request) {
    // The space after the path is part of the match, so "GET /probe?x=1" or "GET /probes" does not
    // count as a health check. Such a request is still routed, but without the special treatment
    // that Start gives health checks.
    return request.rfind("GET /probe ", 0) == 0 || request.rfind("GET /ready ", 0) == 0;
}

// Thrown by UserOf when the store could not say whom a token signs in.
struct SignInUnchecked : std::exception {
    const char* what() const noexcept override { return "the sign-in could not be checked"; }
};

void Json(httplib::Response& res, const nlohmann::json& body, int status = 200) {
    res.status = status;
    res.set_content(TreeJson::Dump(body), "application/json");
}

}  // namespace

// Keeps pointers to services it does not own, so they must outlive the server. Only metrics and
// readiness are tested for null before use; the other services must be there.
RestServer::RestServer(RestServices services) : s_(services) {}

// The handlers and the logger capture this, so the server has to be shut down before the members
// go away.
RestServer::~RestServer() {
    Stop();
}

// Takes the token out of "Authorization: Bearer <token>", or gives an empty string when there is
// none. The prefix is compared exactly, letter case included: "Bearer abc" gives "abc", while
// "bearer abc" and a bare "Bearer " both give an empty string.
std::string RestServer::TokenOf(const httplib::Request& req) {
    std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0) return "";
    return header.substr(prefix.size());
}

// Has three outcomes: the user id, an empty string when the token is absent or signs nobody in,
// and a thrown SignInUnchecked when the store failed. Callers treat an empty string as not signed
// in, so a store failure must not be folded into it, or a short outage would look like a sign-out.
std::string RestServer::UserOf(const httplib::Request& req) const {
    std::string token = TokenOf(req);
    if (token.empty()) return "";
    bool storeFailed = false;
    auto uid = s_.accounts->UserForToken(token, &storeFailed);
    if (storeFailed) throw SignInUnchecked();
    return uid ? *uid : "";
}

// Order matters here: the hooks and routes are set before Serve, so the first connection already
// finds them. On failure server_ is reset, which leaves the object as it was before the call: Stop
// does nothing and AnswerInProcess gives an empty string.
bool RestServer::Start(const std::string& host, int port, std::string* error) {
    server_ = std::make_unique<AsyncHttpServer>();
    // The library has one limit for every route, so it takes the larger of the two, and ReadBody
    // applies each route's own. The extra byte lets a body just over the limit reach ReadBody:
    // with a larger limit of 100, a body of 101 bytes is refused there with a message naming the
    // limit, while one of 102 is refused by the library.
    server_->set_payload_max_length(std::max(s_.options->maxBodyBytes, s_.options->maxUploadBytes) +
                                    1);
    server_->set_keep_alive_max_count(100000);
    server_->set_keep_alive_timeout(2);
    server_->set_read_timeout(10);
    server_->set_write_timeout(5);
    server_->set_tcp_nodelay(true);
    // The transport has framed every request strictly (RequestFraming.h) before it gets here.
    server_->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        tRequestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_->set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
        // A store that cannot be reached right now is no fault of the request
        // nor of the server: 503 tells clients to come back.
        if (res.status == 500 && res.body.find(kStoreUnavailable) != std::string::npos) {
            // The handlers pass store errors on as a plain 500 with the store's text in it.
            // Recognising that text here spares each of them from telling an outage from a real
            // failure, so the constant must stay in the messages.
            res.status = 503;
            res.set_header("Retry-After", "1");
        }
    });
    server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Answers of our own have a body, or (when they close the connection) a provider of it.
        if (!res.body.empty() || res.get_header_value("Connection") == "close") return;
        // The library refuses some requests itself and leaves the body empty, for instance when no
        // route matches. These get the same JSON form as the handlers' own errors.
        std::string message = res.status == 413   ? "request body too large"
                              : res.status == 404 ? "no such endpoint"
                                                  : "request failed";
        Error(res, res.status, message);
    });
    server_->set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                      std::exception_ptr thrown) {
        // Rethrowing is the only way to learn the type held in an exception_ptr. Anything other
        // than SignInUnchecked falls out of the try block to the general 500 below, whose text
        // gives away nothing of the exception.
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const SignInUnchecked&) {
            // The token may be good: the caller comes back, it is not signed out.
            Error(res, 503, std::string(kStoreUnavailable) + ": the sign-in could not be checked");
            res.set_header("Retry-After", "1");
            return;
        } catch (...) {
        }
        Error(res, 500, "internal error");
    });
    server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        // A deferred answer is logged once it is sent, timed from the first run.
        if (AsyncHttpServer::Deferring()) return;
        // A deferred answer may be logged on another thread than the one that took the request, or
        // after that thread has begun others, so its own start time replaces the thread's.
        if (auto since = AsyncHttpServer::DeferredSince()) tRequestStart = *since;
        // Stays at -1 when no start time is known. The log then shows "-" for the duration and the
        // metrics count zero seconds.
        double ms = -1;
        if (tRequestStart.time_since_epoch().count() != 0)
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                           tRequestStart)
                     .count();
        if (s_.metrics)
            s_.metrics->CountRequest(req.method, Metrics::RouteOf(req.path), res.status,
                                     std::max(ms, 0.0) / 1000.0);
        // The request was counted in the metrics above, so turning request logging off does not
        // change them. Answers of 500 and above are written to the log whatever the option says.
        if (!s_.options->logRequests && res.status < 500) return;
        std::string took = "-";
        if (ms >= 0) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.2fms", ms);
            took = buf;
        }
        tRequestStart = {};
        s_.log->Write(req.method + " " + CloudLog::PathForLog(req.path) + " " +
                      std::to_string(res.status) + " " + took);
    });
    // The handlers bound here are attached to server_, so this has to follow its creation and come
    // before Serve.
    Route();
    AsyncHttpServer::Settings settings;
    settings.handlerThreads = s_.options->workerThreads;
    settings.eventThreads = s_.options->eventThreads;
    settings.keepAliveSeconds = 2;
    settings.readTimeoutSeconds = 10;
    settings.requestHeadSeconds = s_.options->requestHeadSeconds;
    settings.minBodyBytesPerSecond = s_.options->minBodyBytesPerSecond;
    settings.connectionsPerAddress = s_.options->connectionsPerAddress;
    settings.descriptorHeadroom = s_.options->descriptorHeadroom;
    settings.healthCheck = IsHealthCheck;
    // Captures the log pointer by value rather than this, so the callback depends only on the log
    // service.
    settings.log = [log = s_.log](const std::string& line) { log->Write(line); };
    // Whole requests are held before they are handled; bodies past the
    // library's limit are refused from their head alone.
    settings.maxRequestBytes = std::max(s_.options->maxBodyBytes, s_.options->maxUploadBytes) + 1;
    // A database read from the local store waits for nothing (the writer
    // never blocks readers), so the event loop answers it itself; a database
    // write is checked there and handed to the writer, and its answer sent
    // from the loop once committed, so no thread waits for a commit. Event
    // streams register with the writer and go to the pool, as does every
    // request to a store over the network.
    // The health checks wait for nothing on any store: a balancer must never
    // see a busy process as a dead one.
    const bool localStore = s_.options->storeUrl.empty();
    // Decides from the raw request text, before any routing, whether the event loop may run the
    // handler itself. Returning true for a handler that blocks would stall every other connection
    // on that loop, so a route belongs here only if it never waits. The tests are plain prefix
    // matches on the request line.
    settings.answerOnLoop = [localStore](std::string_view request) {
        auto starts = [&](const char* method) { return request.rfind(method, 0) == 0; };
        if (IsHealthCheck(request)) return true;
        if (!localStore) return false;
        if (starts("PUT /db/") || starts("PATCH /db/") || starts("POST /db/") ||
            starts("DELETE /db/"))
            return true;
        bool read = starts("GET /db/") || starts("HEAD /db/");
        // The text is looked for anywhere in the request, not just in the Accept header. A match
        // elsewhere merely sends a plain read to the pool, where DbRead looks at the header itself
        // and answers it as usual.
        return read && request.find("text/event-stream") == std::string_view::npos;
    };
    port_ = server_->Serve(host, port, settings, error);
    // Serve gives the port in use, which is kept for the links built by HandleStorageUrl and
    // HandleIdentity. Zero or less means it failed and the reason is in error.
    if (port_ <= 0) {
        port_ = 0;
        server_.reset();
        return false;
    }
    return true;
}

// Can be called again or without a successful Start, since it returns when there is no server. The
// open event streams are closed before the server shuts down, and the server object goes last,
// because its handlers may still be running until Shutdown returns.
void RestServer::Stop() {
    if (!server_) return;
    s_.streams->CloseAll();
    server_->Shutdown();
    server_.reset();
    port_ = 0;
}

// Passes request bytes to the running server without a network connection, with remoteIp standing
// as the caller's address. Gives an empty string when the server is not running.
std::string RestServer::AnswerInProcess(const std::string& bytes, const std::string& remoteIp) {
    return server_ ? server_->AnswerInProcess(bytes, remoteIp) : std::string();
}

// Binds each method and URL pattern to its handler. The lambdas capture this and the patterns'
// groups arrive as req.matches, counted from 1. It reads the body limits once, so a change to
// those options takes effect only at the next Start.
void RestServer::Route() {
    auto& svr = *server_;
    // Requests with a body read it through a content reader, so it arrives
    // whole whatever the content type says: the HTTP library would cap a form
    // body at 8 KB and split it into parameters.
    auto withBody = [this](size_t limit, auto handle) {
        // Wraps a handler so that it runs only with a whole body within the limit. When ReadBody
        // returns false it has already filled in the answer, so nothing more may be written to
        // res. The limit and the handler are captured by value because the lambda outlives this
        // call.
        return [this, limit, handle](const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& content) {
            std::string body;
            if (ReadBody(req, res, content, limit, &body)) handle(req, res, body);
        };
    };
    const size_t bodyLimit = s_.options->maxBodyBytes;
    const char* dbPattern = R"(/db/(.*))";
    // GET, and HEAD, which the library routes here and answers without the body.
    svr.Get(dbPattern, [this](const httplib::Request& req, httplib::Response& res) {
        // When DbTargetOf gives nothing it has already answered with the error, so the handler has
        // nothing left to do. The write routes below follow the same rule.
        if (auto target = DbTargetOf(req, res)) DbRead(req, res, *target);
    });
    svr.Put(dbPattern, withBody(bodyLimit, [this](const httplib::Request& req,
                                                  httplib::Response& res, const std::string& body) {
                if (auto target = DbTargetOf(req, res)) DbSet(res, *target, body);
            }));
    svr.Patch(dbPattern,
              withBody(bodyLimit, [this](const httplib::Request& req, httplib::Response& res,
                                         const std::string& body) {
                  if (auto target = DbTargetOf(req, res)) DbUpdate(res, *target, body);
              }));
    svr.Post(dbPattern,
             withBody(bodyLimit, [this](const httplib::Request& req, httplib::Response& res,
                                        const std::string& body) {
                 if (auto target = DbTargetOf(req, res)) DbPush(res, *target, body);
             }));
    // The body is read and then ignored, so that its bytes do not stay on the connection ahead of
    // the next request.
    svr.Delete(dbPattern, withBody(bodyLimit, [this](const httplib::Request& req,
                                                     httplib::Response& res, const std::string&) {
                   if (auto target = DbTargetOf(req, res)) DbDelete(res, *target);
               }));
    svr.Post(R"(/auth/(\w+))",
             withBody(bodyLimit, [this](const httplib::Request& req, httplib::Response& res,
                                        const std::string& body) {
                 HandleAuth(req, res, req.matches[1], body);
             }));
    svr.Get("/auth/account", [this](const httplib::Request& req, httplib::Response& res) {
        HandleAuth(req, res, "account", "");
    });
    svr.Get(R"(/storage/url/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        HandleStorageUrl(req, res);
    });
    svr.Get(R"(/storage/o/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        HandleStorageGet(req, res);
    });
    // Uploads have a limit of their own, apart from the one for JSON bodies.
    svr.Put(R"(/storage/o/(.+))",
            withBody(s_.options->maxUploadBytes,
                     [this](const httplib::Request& req, httplib::Response& res,
                            const std::string& body) { HandleStoragePut(req, res, body); }));
    svr.Post(
        R"(/functions/([A-Za-z0-9_]+))",
        withBody(bodyLimit, [this](const httplib::Request& req, httplib::Response& res,
                                   const std::string& body) { HandleFunction(req, res, body); }));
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
    // Readiness for a balancer: the store answered its last check.
    svr.Get("/ready", [this](const httplib::Request&, httplib::Response& res) {
        // With no readiness service set there is nothing to wait for, and the process reports
        // itself ready.
        auto state = s_.readiness ? s_.readiness->Now() : StoreReadiness::State{true, ""};
        if (state.ready) return Json(res, {{"ready", true}});
        // The message is made to contain the store-unavailable text whatever the reason was, so it
        // reads like the 503 answers of the other routes. The prefix is added only if the reason
        // lacks it, to avoid saying it twice.
        Error(res, 503,
              IsStoreUnavailable(state.why) ? state.why
                                            : std::string(kStoreUnavailable) + ": " + state.why);
        res.set_header("Retry-After", "1");
    });
    auto console = [this](const httplib::Request& req, httplib::Response& res,
                          const Console::Answer& answer) {
        (void)req;
        res.status = answer.status;
        res.set_header("Cache-Control", "no-store");
        res.set_content(answer.body, answer.type);
    };
    svr.Get("/console", [this, console](const httplib::Request& req, httplib::Response& res) {
        console(req, res, s_.console->File(""));
    });
    // The pattern takes lower-case letters, one dot and one of three extensions, so a name with a
    // slash or ".." never reaches File. Group 1 is the whole name, such as "app.js"; group 2 is
    // only the extension.
    svr.Get(R"(/console/([a-z]+\.(css|js|html)))",
            [this, console](const httplib::Request& req, httplib::Response& res) {
                console(req, res, s_.console->File(req.matches[1]));
            });
    // Shared by GET and PUT on the console API, GET passing an empty body. A map holds one value
    // per name, so for "?a=1&a=2" only the first is passed on. The Authorization header goes along
    // unparsed, for the console to judge.
    auto consoleCall = [this, console](const httplib::Request& req, httplib::Response& res,
                                       const std::string& body) {
        std::map<std::string, std::string> query(req.params.begin(), req.params.end());
        console(req, res,
                s_.console->Call(req.method, req.matches[1], query, body,
                                 req.get_header_value("Authorization")));
    };
    svr.Get(R"(/console/api/(\w+))",
            [consoleCall](const httplib::Request& req, httplib::Response& res) {
                consoleCall(req, res, "");
            });
    svr.Put(R"(/console/api/(\w+))", withBody(bodyLimit, consoleCall));
    // Without a metrics service the answer is an empty page, not an error.
    svr.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(s_.metrics ? s_.metrics->Render() : std::string(),
                        "text/plain; version=0.0.4");
    });
    // The development identity provider's endpoints (IdentityProviders.h).
    auto oidc = [this](const httplib::Request& req, httplib::Response& res,
                       const std::map<std::string, std::string>& params) {
        std::string bearer = req.get_header_value("Authorization");
        // Drops the seven characters of "Bearer " and leaves an empty string when the header has
        // another form, so the provider sees either a token or nothing.
        bearer = bearer.rfind("Bearer ", 0) == 0 ? bearer.substr(7) : "";
        auto page =
            s_.options->identityProviders->Handle(req.method, req.matches[1], params, bearer);
        res.status = page.status;
        if (!page.location.empty()) res.set_header("Location", page.location);
        if (!page.wwwAuthenticate.empty()) res.set_header("WWW-Authenticate", page.wwwAuthenticate);
        res.set_header("Cache-Control", "no-store");
        res.set_content(page.body, page.contentType);
    };
    svr.Get(R"(/oidc/(.+))", [oidc](const httplib::Request& req, httplib::Response& res) {
        std::map<std::string, std::string> params;
        // emplace does not overwrite, so when a parameter is repeated in the query the first value
        // stays.
        for (const auto& [k, v] : req.params) params.emplace(k, v);
        oidc(req, res, params);
    });
    svr.Post(R"(/oidc/(.+))",
             withBody(bodyLimit, [oidc](const httplib::Request& req, httplib::Response& res,
                                        const std::string& body) {
                 // The body is split here because the content reader keeps the library from
                 // parsing forms itself. Both routes then hand the provider the same kind of
                 // parameter map.
                 oidc(req, res, IdentityProviders::ParseForm(body));
             }));
    // Push topics (PushTopics.h): operators send, devices listen.
    svr.Post(R"(/push/([A-Za-z0-9._~-]+))",
             withBody(bodyLimit, [this](const httplib::Request& req, httplib::Response& res,
                                        const std::string& body) {
                 auto answer =
                     PushTopics(*s_.writes, *s_.pushKeys, *s_.options)
                         .Send(req.matches[1], req.get_header_value("Authorization"), body);
                 Json(res, answer.body, answer.status);
             }));
    svr.Get(R"(/push/([A-Za-z0-9._~-]+))",
            [this](const httplib::Request& req, httplib::Response& res) {
                const std::string topic = req.matches[1];
                // The URL pattern only limits the characters; IsTopic makes the final decision
                // before the name becomes part of a tree path.
                if (!PushTopics::IsTopic(topic)) return Error(res, 400, "not a topic name");
                // Opens the same kind of event stream as a database read, with a translator that
                // rewrites what is sent. The empty token means the stream is not tied to a sign-in
                // and has no revocation check.
                Stream(PushTopics::kInstance, PushTopics::TopicPath(topic), "", res,
                       PushTopics::Translator());
            });
    WebGameRoute::Install(svr);
    svr.Get("/ip", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.remote_addr, "text/plain");
    });
}

// Collects the body into *body and returns true only if it came whole and within the limit. On
// false the answer is already in res. The caller passes an empty string, since the size check
// counts what is already in it.
bool RestServer::ReadBody(const httplib::Request& req, httplib::Response& res,
                          const httplib::ContentReader& content, size_t limit, std::string* body) {
    // The library has no reader for these without a part handler; bodies here
    // are JSON (or an image for an upload), never forms in parts.
    if (req.is_multipart_form_data()) {
        Error(res, 415, "multipart bodies are not accepted; send the JSON value as the body");
        return false;
    }
    bool tooLarge = false;
    bool complete = content([&](const char* data, size_t length) {
        // Read on to the end even when too large, so the connection stays in step.
        if (body->size() + length > limit) tooLarge = true;
        // Once the limit is passed nothing more is kept, so memory stays within it. The flag has
        // to stay set: with a limit of 10 and pieces of 6, 6 and 3 bytes, the second is dropped,
        // and the third would fit again by size alone and leave a body with a hole in it.
        if (!tooLarge) body->append(data, length);
        return true;
    });
    if (!complete) {
        // A 413 set by the library is kept, so the caller learns that size was the reason. Any
        // other failed read counts as a body cut short.
        Error(res, res.status == 413 ? 413 : 400,
              res.status == 413 ? "request body too large" : "request body incomplete");
        // Part of the body may still be on its way and would be read as the start of the next
        // request, so the connection cannot be used again. The too-large case below has read the
        // body to its end and can keep it.
        AnswerThenClose(res);
        return false;
    }
    if (tooLarge) {
        Error(res, 413, "request body larger than " + std::to_string(limit) + " bytes");
        return false;
    }
    return true;
}

// Turns the URL into an instance, a path in its tree and the caller's user id. For "x/a/b.json"
// the suffix goes first, leaving "x/a/b"; the slash at index 1 then gives instance "x" and path
// "a/b". Plain "x.json" has no slash and means the root of "x". An empty result means res already
// holds the error.
std::optional<RestServer::DbTarget> RestServer::DbTargetOf(const httplib::Request& req,
                                                           httplib::Response& res) const {
    // /db/<instance>/<path>.json, or /db/<instance>.json for the root.
    std::string rest = req.matches[1];
    if (!Utf8::IsValid(rest)) {
        Error(res, 400, "a database path must be valid UTF-8");
        return std::nullopt;
    }
    const std::string suffix = ".json";
    if (rest.size() < suffix.size() ||
        rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) != 0) {
        Error(res, 400, "a database path must end in .json");
        return std::nullopt;
    }
    rest.resize(rest.size() - suffix.size());
    size_t slash = rest.find('/');
    DbTarget target;
    target.instance = rest.substr(0, slash);
    if (!AccessRules::IsPublicInstance(target.instance)) {
        Error(res, 404, "unknown database \"" + target.instance + "\"");
        return std::nullopt;
    }
    std::string why;
    auto path = TreePath::Parse(slash == std::string::npos ? "" : rest.substr(slash + 1), &why);
    if (!path) {
        Error(res, 400, "bad path: " + why);
        return std::nullopt;
    }
    target.path = std::move(*path);
    // Comes last because it may have to ask the store and may throw; a malformed request is
    // refused before that. An empty uid is not an error here, as the access rules decide what a
    // caller without a sign-in may do.
    target.uid = UserOf(req);
    return target;
}

// Checks access once for both forms of reading, a single answer and an event stream, so the check
// has to stay ahead of the branch.
void RestServer::DbRead(const httplib::Request& req, httplib::Response& res,
                        const DbTarget& target) {
    AccessVerdict verdict = AccessRules::CheckRead(target.instance, target.path, target.uid);
    if (!verdict.allowed) return Error(res, verdict.status, verdict.message);
    // HEAD never opens a stream even when it asks for one, because its answer has no body to carry
    // events. The token is passed along so that Stream can end when it stops being valid.
    if (req.method == "GET" &&
        req.get_header_value("Accept").find("text/event-stream") != std::string::npos)
        return Stream(target.instance, target.path, TokenOf(req), res);
    std::string why;
    bool tooLarge = false;
    // On an event loop only a small node is read: a large one would hold
    // the loop's other connections while it is read and written out, so it
    // goes to a handler thread and is read whole there.
    auto value = AsyncHttpServer::OnLoop() ? s_.store->ReadAtMost(target.instance, target.path,
                                                                  kLoopReadLeaves, &tooLarge, &why)
                                           : s_.store->Read(target.instance, target.path, &why);
    // Returning without touching res is right here: the request has been handed over, and the
    // handler thread runs it again and gives the answer.
    if (tooLarge && AsyncHttpServer::HandOverToPool()) return;
    if (!value) return Error(res, 500, why);
    Json(res, *value);
}

// Parses a request body and checks its keys before anything is written. An empty result means the
// error is already in res. With membersArePaths the top-level names of an object are left
// unchecked, because a name like "a/b" is a path there and not a key.
std::optional<nlohmann::json> RestServer::DbValueOf(httplib::Response& res, const std::string& body,
                                                    bool membersArePaths) {
    std::string why;
    auto value = TreeJson::Parse(body, &why);
    if (!value) {
        Error(res, 400, why);
        return std::nullopt;
    }
    // PATCH member names are paths and are checked by DbUpdate; their values,
    // and every other body, must hold only legal keys.
    bool ok = true;
    if (membersArePaths && value->is_object()) {
        // Stops at the first bad value, so why still describes that one when the error is written.
        for (auto it = value->begin(); ok && it != value->end(); ++it)
            ok = TreePath::ValidateValueKeys(it.value(), &why);
    } else {
        ok = TreePath::ValidateValueKeys(*value, &why);
    }
    if (!ok) {
        Error(res, 400, "bad key: " + why);
        return std::nullopt;
    }
    return value;
}

void RestServer::DbSet(httplib::Response& res, const DbTarget& target, const std::string& body) {
    auto value = DbValueOf(res, body, false);
    if (!value) return;
    // The answer repeats the value written, and the value itself is moved into the write, so the
    // copy has to be made first.
    nlohmann::json echo = *value;
    CommitDbWrite(res, target.uid, WriteOf(target.instance, target.path, std::move(*value)), false,
                  std::move(echo));
}

// Writes several members below the target in one request. Each member name is parsed as a path
// relative to the target, and all of them are checked before the write is built, so one bad name
// refuses the whole request and nothing is applied.
void RestServer::DbUpdate(httplib::Response& res, const DbTarget& target, const std::string& body) {
    auto value = DbValueOf(res, body, true);
    if (!value) return;
    if (!value->is_object()) return Error(res, 400, "PATCH needs an object");
    std::vector<TreePath> members;
    std::string why;
    for (auto it = value->begin(); it != value->end(); ++it) {
        auto member = TreePath::Parse(it.key(), &why);
        if (!member || member->IsRoot())
            return Error(res, 400, "bad key: " + (member ? "empty" : why));
        // Two members may not lie on the same branch, because the result would depend on which was
        // applied first. "a" with "a/b" is refused whichever comes first, as the test runs both
        // ways, while "a/b" with "a/c" passes.
        for (const auto& other : members)
            if (member->StartsWith(other) || other.StartsWith(*member))
                return Error(res, 400, "PATCH members overlap: " + it.key());
        members.push_back(*member);
    }
    nlohmann::json echo = *value;
    TreeWrite write = WriteOf(target.instance, target.path, std::move(*value));
    // Has to be set before CommitDbWrite, where the access rules look at the whole write, its kind
    // included.
    write.kind = TreeWrite::Kind::Update;
    CommitDbWrite(res, target.uid, std::move(write), false, std::move(echo));
}

// Adds the value as a new child under a generated key. The caller gets back only that key, under
// "name", since it could not know it beforehand.
void RestServer::DbPush(httplib::Response& res, const DbTarget& target, const std::string& body) {
    auto value = DbValueOf(res, body, false);
    if (!value) return;
    // The clock gives seconds with a fraction and the key generator takes whole milliseconds: 1.5
    // becomes 1500, and anything below a millisecond is cut off.
    int64_t ms = static_cast<int64_t>(s_.options->clock->UnixSeconds() * 1000.0);
    std::string pushKey = s_.pushKeys->Next(ms);
    CommitDbWrite(res, target.uid,
                  WriteOf(target.instance, target.path.Child(pushKey), std::move(*value)), true,
                  nlohmann::json({{"name", pushKey}}));
}

void RestServer::DbDelete(httplib::Response& res, const DbTarget& target) {
    // Deleting is setting null, the same write that DbSet would build from a null value, and the
    // answer is null as well.
    CommitDbWrite(res, target.uid, WriteOf(target.instance, target.path, nullptr), false, nullptr);
}

// The common end of all database writes. The access rules either refuse at once or allow the write
// with conditions, which travel in the same request so that the writer judges them together with
// the write. echo is what the caller is sent if the write is applied.
void RestServer::CommitDbWrite(httplib::Response& res, const std::string& uid, TreeWrite write,
                               bool isPush, nlohmann::json echo) {
    AccessVerdict verdict = AccessRules::CheckWrite(write, uid, isPush);
    if (!verdict.allowed) return Error(res, verdict.status, verdict.message);
    TreeRequest request;
    // The conditions are what the rules could not settle by themselves. Leaving them out would
    // apply writes that were allowed only on those terms.
    request.conditions = std::move(verdict.conditions);
    request.writes.push_back(std::move(write));
    auto answer = [](httplib::Response& to, const TreeOutcome& outcome,
                     const nlohmann::json& written) {
        if (!outcome.applied) {
            // A failed condition means the rules did not hold for the data, so it is answered as a
            // refusal of permission. Any other failure is reported as a 500, with the store's own
            // text.
            if (outcome.conditionFailed)
                return Error(to, 403, "permission denied: " + outcome.error);
            return Error(to, 500, outcome.error);
        }
        Json(to, written);
    };
    // Defer gives an object only when this request may be answered later; otherwise the code falls
    // through to the waiting form at the end. Once deferred, res is no longer used: the callback
    // fills a response of its own, because res belongs to a call that will have returned by then.
    if (auto later = AsyncHttpServer::Defer()) {
        // Answered on the connection's loop, which the writer wakes once for
        // all the answers of a flush that are its.
        auto courier = later->LoopCourier();
        s_.writes->ApplyThen(
            std::move(request),
            [later, echo = std::move(echo), answer](TreeOutcome outcome) {
                httplib::Response committed;
                answer(committed, outcome, echo);
                later->Send(std::move(committed));
            },
            std::move(courier));
        return;
    }
    // Reached on a thread that may block. Apply returns only with the outcome, and res can then be
    // filled directly.
    answer(res, s_.writes->Apply(std::move(request)), echo);
}

// Opens an event stream on one tree path and hands it to the event loop. Callers do their access
// checks first, since none are made here. An empty token means no revocation check, and an empty
// transform means no rewriting was asked for.
void RestServer::Stream(const std::string& instance, const TreePath& path, const std::string& token,
                        httplib::Response& res,
                        std::function<std::string(const std::string&)> transform) {
    if (s_.streams->Count() >= s_.options->maxEventStreams)
        return Error(res, 500, "too many open event streams");
    std::string why;
    auto listener = s_.writes->Listen(instance, path, s_.options->listenerQueueLimit, &why);
    if (!listener) return Error(res, 500, why);
    res.status = 200;
    res.set_header("Cache-Control", "no-cache");
    res.set_header("Content-Type", "text/event-stream");
    // The event loop carries the stream from here; no thread waits on it.
    EventStreams* streams = s_.streams;
    // The stream was allowed for the token it came with; once that token has
    // expired or its account is gone, the stream ends as its next request
    // would be refused. Checked at most once a second.
    std::function<std::string()> revoked;
    if (!token.empty()) {
        Accounts* accounts = s_.accounts;
        // Shared, because a std::function may be copied and the copies must agree on when the last
        // check was. It starts at the clock's zero point, so the one-second pause normally does
        // not hold back the first check.
        auto lastCheck = std::make_shared<std::chrono::steady_clock::time_point>();
        // Called while the stream is open: an empty string means carry on, and any other text is
        // the closing event for the client. It captures the token and the accounts pointer by
        // value, as the request is gone by the time it runs.
        revoked = [accounts, token, lastCheck]() -> std::string {
            auto now = std::chrono::steady_clock::now();
            if (now - *lastCheck < std::chrono::seconds(1)) return "";
            *lastCheck = now;
            // A store that cannot answer now says nothing against the token.
            bool storeFailed = false;
            // The order of the two operands counts: UserForToken sets storeFailed, so it has to
            // run before the flag is read.
            if (accounts->UserForToken(token, &storeFailed) || storeFailed) return "";
            return "event: auth_revoked\ndata: \"the token has expired or was revoked\"\n\n";
        };
    }
    // The third argument takes the listener out of the set of streams, the one whose Count is held
    // against maxEventStreams at the top of this method.
    AsyncHttpServer::HandOffStream(
        listener, s_.options->keepAliveSeconds, [streams, listener] { streams->Remove(listener); },
        std::move(transform), std::move(revoked));
}

// Asks the throttle about the caller's address before looking at the credential, so an address
// over its limit costs no further work. If refused, the throttle's own answer is returned as it
// is.
AuthAnswer RestServer::SignInWithCredential(const std::string& address,
                                            const nlohmann::json& body) {
    if (auto refused = s_.accounts->Throttled(address, "")) return *refused;
    return s_.accounts->SignInWithCredential(body);
}

// Dispatches the account calls by name and sends whatever status and body they give. Errors made
// here carry a "code" beside the message, like the others in this method, which is why Error is
// not used.
void RestServer::HandleAuth(const httplib::Request& req, httplib::Response& res,
                            const std::string& call, const std::string& text) {
    nlohmann::json body = nlohmann::json::object();
    // These two calls act on the signed-in account alone, so their body is not parsed, and an
    // empty or malformed one does no harm.
    if (call != "account" && call != "delete") {
        std::string why;
        auto parsed = TreeJson::Parse(text, &why);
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
    // Runs the given call only for a signed-in user and otherwise sets a 401 answer. If the store
    // cannot check the token, UserOf throws through this lambda and HandleAuth, and the caller
    // gets a 503 instead.
    auto signedIn = [&](auto&& fn) {
        std::string uid = UserOf(req);
        if (uid.empty()) {
            answer = AuthAnswer{401, {{"error", "sign-in required"}, {"code", 1}}};
            return;
        }
        answer = fn(uid);
    };
    if (call == "signUp")
        answer = s_.accounts->SignUp(body, req.remote_addr);
    else if (call == "signInWithPassword")
        answer = s_.accounts->SignInWithPassword(body, req.remote_addr);
    else if (call == "signInWithCredential")
        answer = SignInWithCredential(req.remote_addr, body);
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
    // Repeats the waiting time from the body as the standard header, so that general HTTP clients
    // can honour it too.
    if (answer.status == 429 && answer.body.contains("retryAfter"))
        res.set_header("Retry-After", std::to_string(answer.body["retryAfter"].get<int64_t>()));
    Json(res, answer.body, answer.status);
}

// Gives a signed-in caller the full address of a stored object. It answers 400 for a name that
// storage does not accept and 404 for one with no regular file behind it.
void RestServer::HandleStorageUrl(const httplib::Request& req, httplib::Response& res) {
    if (UserOf(req).empty()) return Error(res, 401, "sign-in required");
    std::string name = req.matches[1];
    std::string why;
    auto file = s_.storage->Resolve(name, &why);
    if (!file) return Error(res, 400, why);
    std::error_code ec;
    // The overload with an error code does not throw, so a file that cannot be examined is simply
    // reported as not found.
    if (!std::filesystem::is_regular_file(*file, ec))
        return Error(res, 404, "object not found: " + name);
    // The address the caller reached us by, so the link works for it also
    // behind a proxy; our own address when it sent none usable.
    std::string host = req.get_header_value("Host");
    // Any of these characters could end the host part or change its meaning once it stands in a
    // URL. "box:8080" is used as sent, while "box/x" or "a@box" falls back to the server's own
    // address.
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
    // Resolving first separates a name that is not acceptable, answered with 400, from one that is
    // fine but cannot be read, answered with 404.
    if (!s_.storage->Resolve(name, &why)) return Error(res, 400, why);
    auto bytes = s_.storage->Read(name, &why);
    if (!bytes) return Error(res, 404, why + ": " + name);
    res.set_content(std::move(*bytes), FileStorage::ContentType(name));
}

// Stores a user's own picture. The checks run from the caller to the name to the content, and
// nothing is written until all have passed.
void RestServer::HandleStoragePut(const httplib::Request& req, httplib::Response& res,
                                  const std::string& body) {
    std::string uid = UserOf(req);
    if (uid.empty()) return Error(res, 401, "sign-in required");
    std::string name = req.matches[1];
    // The name must be equal to the one built from the caller's uid, so user "u1" can write
    // users_images/custom/u1.jpg and nothing else. The exact comparison also rules out any other
    // spelling of the path.
    if (name != "users_images/custom/" + uid + ".jpg")
        return Error(res, 403,
                     "permission denied: only users_images/custom/<own uid>.jpg may be uploaded");
    // A JPEG file starts with the bytes FF D8, and only those are checked. The size test comes
    // first so that both indexes exist, and the casts are needed because a signed char holding FF
    // would compare as -1.
    if (body.size() < 3 || static_cast<unsigned char>(body[0]) != 0xFF ||
        static_cast<unsigned char>(body[1]) != 0xD8)
        return Error(res, 400, "upload is not a JPEG image");
    std::string why;
    if (!s_.storage->Write(name, body, &why)) return Error(res, 500, why);
    Json(res, {{"name", name}, {"size", body.size()}});
}

// Describes the holder of an identity token, which is looked up with IdentityForToken and is not
// the sign-in token that UserOf takes.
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
    // A picture without "://" is the name of an object in this server's storage and is turned into
    // an address there, while a full URL is passed on unchanged. An empty picture stays empty and
    // is what sets is_silhouette to true.
    if (!url.empty() && url.find("://") == std::string::npos)
        url = "http://127.0.0.1:" + std::to_string(port_) + "/storage/o/" +
              CloudPath::Encode(url, true);
    Json(res, {{"id", identity->subject},
               {"first_name", identity->name},
               {"email", identity->email},
               {"picture", {{"data", {{"is_silhouette", url.empty()}, {"url", url}}}}}});
}

// Calls the function named in the URL for a signed-in user. Its argument is the "data" member of
// the body; it is null when the body is empty, is not an object or has no such member. Only a body
// that cannot be parsed is refused.
void RestServer::HandleFunction(const httplib::Request& req, httplib::Response& res,
                                const std::string& text) {
    std::string uid = UserOf(req);
    if (uid.empty()) return Error(res, 401, "sign-in required");
    nlohmann::json data;
    if (!text.empty()) {
        std::string why;
        auto body = TreeJson::Parse(text, &why);
        if (!body) return Error(res, 400, why);
        if (body->is_object() && body->contains("data")) data = (*body)["data"];
    }
    auto [status, answer] = s_.functions->Call(req.matches[1], data, uid);
    Json(res, answer, status);
}

}  // namespace twinsight::cloud
