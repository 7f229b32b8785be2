#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace twinsight {

// A provider as the game signs in to it: its endpoints (absolute) and the
// game's client id there.
struct OidcClientConfig {
    std::string providerId;
    std::string authorizationEndpoint;
    std::string tokenEndpoint;
    std::string clientId;
    std::string scope = "openid email profile";
};

// One OpenID Connect sign-in of a native app: the authorization code flow
// with PKCE (S256) in the system browser and a loopback redirect. It listens
// on 127.0.0.1 (a random port) for the browser's redirect, opens the
// provider's authorization page with a fresh state, the code challenge and
// the SHA-256 of the caller's raw nonce, accepts only a redirect carrying
// that state (anything else is refused and logged, and the wait goes on),
// then exchanges the code and the verifier for the id token. The result
// arrives once, on the UI thread; tokens are never logged.
class OidcSignIn : public std::enable_shared_from_this<OidcSignIn> {
  public:
    struct Result {
        bool ok = false;
        bool cancelled = false;  // the player said no, or the wait ran out
        std::string idToken;
        std::string accessToken;
        std::string error;  // for logs
    };
    using Done = std::function<void(const Result&)>;

    // Starts a sign-in; keep the returned object to Cancel it. `rawNonce`
    // goes into the credential; the provider sees only its hash.
    static std::shared_ptr<OidcSignIn> Start(OidcClientConfig config, const std::string& rawNonce,
                                             Done done, double timeoutSeconds = 180.0);
    ~OidcSignIn();
    // Ends the wait with a cancellation (no result after it... but the one).
    void Cancel();

    // The loopback address the provider redirects to (for tests).
    const std::string& RedirectUri() const { return redirectUri_; }
    // The authorization page's address as opened in the browser.
    const std::string& AuthorizationUrl() const { return authorizationUrl_; }

    // `length` random characters of the unreserved URL set.
    static std::string RandomText(size_t length);

  private:
    OidcSignIn() = default;
    void OnRedirect(const std::map<std::string, std::string>& query);
    void Exchange(const std::string& code);
    void Finish(Result result);
    void StopListening();

    OidcClientConfig config_;
    Done done_;
    std::string state_, verifier_, redirectUri_, authorizationUrl_;
    bool finished_ = false;  // UI thread
    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    std::thread watch_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace twinsight
