/*
 * Carries one sign-in from a local listening port to the provider's tokens. Start binds the port,
 * starts a listener thread and a timeout thread, and opens the browser; the redirect then passes
 * through OnRedirect and Exchange to Finish, where every outcome ends. The two threads do not
 * finish the sign-in themselves but post to the main Dispatcher, which keeps finished_ free of
 * locking. What they do share is stopping_, guarded by mutex_, and wake_ cuts the timeout thread's
 * wait short. The threads are joined only in the destructor.
 */
#include "platform/services/OidcSignIn.h"

#include <httplib.h>
#include <openssl/rand.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/engine/Dispatcher.h"
#include "platform/services/CloudPath.h"
#include "platform/services/Digest.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Log.h"
#include "platform/services/UrlOpener.h"

namespace twinsight {

namespace {
const char* const kPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Twinsight</title></head>"
    "<body style=\"font-family:sans-serif;text-align:center;margin-top:20%\">"
    "<h1>%s</h1><p>You can close this window and return to the game.</p></body></html>";

// Replaces the mark by hand because the page is no valid printf format: the "20%" in its style
// would be read as a conversion. The line goes in unescaped, so pass only fixed text.
std::string PageSaying(const std::string& line) {
    std::string page = kPage;
    page.replace(page.find("%s"), 2, line);
    return page;
}
}  // namespace

std::string OidcSignIn::RandomText(size_t length) {
    static const std::string kChars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    std::string out;
    while (out.size() < length) {
        unsigned char byte = 0;
        if (RAND_bytes(&byte, 1) != 1) continue;
        // 66 characters: drop the bytes that would favour the first ones.
        if (byte >= 256 - 256 % kChars.size()) continue;
        // 256 % 66 is 58, so bytes from 198 up were dropped; the 198 left map onto each character
        // exactly three times.
        out += kChars[byte % kChars.size()];
    }
    return out;
}

std::shared_ptr<OidcSignIn> OidcSignIn::Start(OidcClientConfig config, const std::string& rawNonce,
                                              Done done, double timeoutSeconds) {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<OidcSignIn> self(new OidcSignIn());
    self->config_ = std::move(config);
    self->done_ = std::move(done);
    self->state_ = RandomText(32);
    // PKCE asks for a verifier of 43 to 128 characters from the unreserved set; 64 characters from
    // RandomText meet both rules.
    self->verifier_ = RandomText(64);
    self->server_ = std::make_unique<httplib::Server>();
    // The server keeps the handler and this object owns the server, so a shared pointer in the
    // handler would form a cycle and the destructor would never run.
    std::weak_ptr<OidcSignIn> weak = self;
    // Runs on a thread of the server, so it only picks the page to show and hands the query over.
    // The state is compared here for the page's wording and again in OnRedirect, whose verdict
    // counts.
    self->server_->Get("/callback", [weak](const httplib::Request& req, httplib::Response& res) {
        std::map<std::string, std::string> query;
        // A parameter given twice keeps its first value, as emplace does not overwrite.
        for (const auto& [k, v] : req.params) query.emplace(k, v);
        auto sign = weak.lock();
        bool expected = sign && query.count("state") && query["state"] == sign->state_;
        if (sign) {
            // A redirect that comes after a timeout or a cancellation gets the refusing page even
            // if its state matches.
            std::lock_guard<std::mutex> lock(sign->mutex_);
            expected = expected && !sign->stopping_;
        }
        res.set_content(PageSaying(expected ? "Signed in" : "This sign-in is not the game's"),
                        "text/html; charset=utf-8");
        if (!expected) res.status = 400;
        // Posted for a refused redirect too, so that OnRedirect can log it.
        Dispatcher::Main().Post([weak, query] {
            if (auto s = weak.lock()) s->OnRedirect(query);
        });
    });
    const int port = self->server_->bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        Result failed;
        failed.error = "no loopback port for the sign-in";
        // Holds the object by a shared pointer, so the failure is reported even if the caller
        // drops what Start returned.
        Dispatcher::Main().Post([self, failed] { self->Finish(failed); });
        return self;
    }
    // The address can be built only now that the port is known. Exchange sends the same text
    // again, because the provider compares it with the one in the authorization request.
    self->redirectUri_ = "http://127.0.0.1:" + std::to_string(port) + "/callback";
    // The raw server pointer stays valid because the destructor joins this thread before the
    // server is destroyed.
    self->listener_ = std::thread([server = self->server_.get()] { server->listen_after_bind(); });
    // A stop before the listener runs is not heard and the listener would
    // wait on for good (and whoever joins it): the sign-in starts once it
    // listens.
    for (int i = 0; i < 5000 && !self->server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The thread uses the raw pointer for its wait, which is sound because the destructor joins
    // it. The posted task may run after that, so it takes the weak pointer.
    self->watch_ = std::thread([weak, timeoutSeconds, raw = self.get()] {
        std::unique_lock<std::mutex> lock(raw->mutex_);
        const auto deadline =
            std::chrono::steady_clock::now() +
            std::chrono::milliseconds(static_cast<int64_t>(timeoutSeconds * 1000));
        // True means the sign-in was stopped and there is nothing to report; false means the
        // deadline passed first.
        if (raw->wake_.wait_until(lock, deadline, [raw] { return raw->stopping_; })) return;
        Dispatcher::Main().Post([weak] {
            if (auto s = weak.lock()) {
                Result late;
                late.cancelled = true;
                late.error = "no answer from the browser in time";
                s->Finish(late);
            }
        });
    });
    // An endpoint that already has a query is continued with '&', otherwise '?' begins one. The
    // verifier itself stays here and only its S256 digest goes out, to be matched when Exchange
    // sends the verifier.
    const auto& c = self->config_;
    self->authorizationUrl_ =
        c.authorizationEndpoint +
        (c.authorizationEndpoint.find('?') == std::string::npos ? "?" : "&") +
        "response_type=code&client_id=" + CloudPath::Encode(c.clientId, false) +
        "&redirect_uri=" + CloudPath::Encode(self->redirectUri_, false) +
        "&scope=" + CloudPath::Encode(c.scope, false) +
        "&state=" + CloudPath::Encode(self->state_, false) +
        "&nonce=" + CloudPath::Encode(Digest::Sha256Hex(rawNonce), false) +
        "&code_challenge=" + CloudPath::Encode(Digest::S256(self->verifier_), false) +
        "&code_challenge_method=S256";
    Log::Info("sign-in " + c.providerId +
              ": waiting for the browser on 127.0.0.1:" + std::to_string(port));
    if (!UrlOpener::Open(self->authorizationUrl_)) {
        Result failed;
        failed.error = "the browser could not be opened";
        Dispatcher::Main().Post([self, failed] { self->Finish(failed); });
    }
    return self;
}

OidcSignIn::~OidcSignIn() {
    StopListening();
}

// Setting the flag under the mutex keeps the timeout thread from missing the wake-up between its
// test and its sleep. Both threads must be told to end before they are joined, or the join would
// wait for the deadline or for good. The joinable tests cover a Start that failed before any
// thread existed.
void OidcSignIn::StopListening() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (server_) server_->stop();
    if (listener_.joinable()) listener_.join();
    if (watch_.joinable()) watch_.join();
}

void OidcSignIn::Cancel() {
    Result cancelled;
    cancelled.cancelled = true;
    cancelled.error = "cancelled";
    Finish(cancelled);
}

void OidcSignIn::OnRedirect(const std::map<std::string, std::string>& query) {
    if (finished_) return;
    auto get = [&](const char* key) {
        auto it = query.find(key);
        return it == query.end() ? std::string() : it->second;
    };
    // Returns without Finish, so a stray request cannot end the sign-in and the real redirect can
    // still arrive.
    if (get("state") != state_) {
        // Some other page sent the browser here: not this sign-in's answer.
        Log::Warn("sign-in " + config_.providerId + ": a redirect with a wrong state was refused");
        return;
    }
    if (!get("error").empty()) {
        Result refused;
        // The standard OAuth code for a player who declined, so it counts as a cancellation and
        // not as a failure.
        refused.cancelled = get("error") == "access_denied";
        refused.error = "the provider answered " + get("error");
        return Finish(refused);
    }
    const std::string code = get("code");
    if (code.empty() || code.size() > 512) {
        Result bad;
        bad.error = "the redirect carried no code";
        return Finish(bad);
    }
    Exchange(code);
}

void OidcSignIn::Exchange(const std::string& code) {
    HttpRequest request;
    request.method = "POST";
    request.url = config_.tokenEndpoint;
    request.headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
    request.headers.push_back({"Accept", "application/json"});
    request.body = "grant_type=authorization_code&code=" + CloudPath::Encode(code, false) +
                   "&redirect_uri=" + CloudPath::Encode(redirectUri_, false) +
                   "&client_id=" + CloudPath::Encode(config_.clientId, false) +
                   "&code_verifier=" + CloudPath::Encode(verifier_, false);
    request.timeoutSeconds = 30.0;
    // If the sign-in is dropped while the request is under way, its answer is ignored.
    std::weak_ptr<OidcSignIn> weak = weak_from_this();
    HttpClient::Shared().Send(std::move(request), [weak](HttpResponse response) {
        auto self = weak.lock();
        if (!self) return;
        Result result;
        // With exceptions off, a broken body gives a discarded value that is not an object, and
        // the test below stops before indexing it. Indexing an object by a missing key yields
        // null, so an absent id_token fails the string test without throwing.
        nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
        if (!response.Ok() || !answer.is_object() || !answer["id_token"].is_string()) {
            result.error = "the token exchange failed: " + response.Describe();
            if (answer.is_object() && answer["error"].is_string())
                result.error += " (" + answer["error"].get<std::string>() + ")";
            return self->Finish(result);
        }
        result.ok = true;
        result.idToken = answer["id_token"];
        if (answer["access_token"].is_string()) result.accessToken = answer["access_token"];
        self->Finish(result);
    });
}

// Timeout, cancellation, redirect and token answer may all get here, and the first one wins. It
// stops the server but joins no thread; that is left to the destructor.
void OidcSignIn::Finish(Result result) {
    if (finished_) return;
    finished_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (server_) server_->stop();
    if (!result.ok) Log::Warn("sign-in " + config_.providerId + " ended: " + result.error);
    // Moved out before the call, so the member no longer holds the callback or what it captured
    // while the callback runs.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(result);
}

}  // namespace twinsight
