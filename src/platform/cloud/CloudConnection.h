#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace twinsight {

// The one cloud the game talks to: its base URL ("http://127.0.0.1:PORT"),
// the id token of the signed-in account and the time limits of calls. Every
// HTTP client of this folder reads it when a request starts, so signing in
// or out changes what later calls send. The token only ever travels in the
// Authorization header; it is never put into a URL or a log line.
//
// Thread-safe: the app sets the base URL before the first call, the account
// client sets the token on the UI thread, workers only read.
class CloudConnection {
  public:
    explicit CloudConnection(std::string baseUrl = "");

    // The process-wide connection used by the default client instances. The
    // app points it at the embedded cloud or at `--cloud URL` at start.
    static std::shared_ptr<CloudConnection> Default();
    static void SetDefault(std::shared_ptr<CloudConnection> connection);

    std::string BaseUrl() const;
    void SetBaseUrl(std::string baseUrl);  // a trailing "/" is dropped

    // The id token; empty when signed out.
    std::string IdToken() const;
    void SetIdToken(std::string token);

    // {"Authorization": "Bearer <token>"} when a token is set, else empty.
    std::map<std::string, std::string> AuthHeaders() const;

    // Resolves a path ("/db/users/x.json") or an absolute URL against the base.
    std::string Resolve(const std::string& pathOrUrl) const;

    // Time limit of one request, seconds (default 15).
    double TimeoutSeconds() const;
    void SetTimeoutSeconds(double seconds);
    // A listening stream with no byte (not even a keep-alive) for this long
    // counts as lost (default 45: three of the server's keep-alive periods).
    double StreamIdleSeconds() const;
    void SetStreamIdleSeconds(double seconds);

    // Gets a fresh id token when the cloud refuses an expired one: the
    // account client installs it on sign-in. It calls `done(true)` once a new
    // token is set, `done(false)` when none can be had. UI thread only.
    using TokenRefresher = std::function<void(std::function<void(bool)> done)>;
    void SetTokenRefresher(TokenRefresher refresher);
    TokenRefresher Refresher() const;

    // False sends "Connection: close" with every request, so no idle
    // connection outlives its answer (test clouds that stop often).
    bool ReuseConnections() const;
    void SetReuseConnections(bool reuse);

  private:
    mutable std::mutex mutex_;
    bool reuseConnections_ = true;
    TokenRefresher refresher_;
    std::string baseUrl_;
    std::string idToken_;
    double timeoutSeconds_ = 15.0;
    double streamIdleSeconds_ = 45.0;
};

}  // namespace twinsight
