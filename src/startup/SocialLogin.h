#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/cloud/AuthCredential.h"
#include "platform/cloud/CloudResult.h"
#include "platform/services/OidcSignIn.h"

namespace twinsight {

// The Facebook and Apple sign-ins of the desktop: an OpenID Connect sign-in
// at the provider named in the settings ("oidc" / provider id: endpoints,
// relative ones on the cloud, and the client id; by default the cloud's own
// development identity provider), turned into an account-service credential
// of the id token and the raw nonce. It remembers this run's Facebook login
// (its access token reads the social profile). One sign-in at a time: a new
// one cancels the one still waiting; one link at a time: a link asked for
// while another is under way is refused. UI thread only.
class SocialLogin {
  public:
    // The result of the provider step: ok with the credential, or not.
    using Done =
        std::function<void(const OidcSignIn::Result& result, const AuthCredential& credential)>;
    // The result of signing in or linking with the account service.
    using AccountDone = std::function<void(const CloudResult& result)>;

    static std::optional<OidcClientConfig> ConfigFor(const std::string& providerId);
    static void LogIn(const std::string& providerId, Done done);

    // The sign-in screen's buttons: the provider step, then the account
    // service's sign-in with the credential. `done` gets the outcome
    // (a cancelled provider step is a cancellation).
    static void SignIn(const std::string& providerId, AccountDone done);
    // The settings' link buttons: the provider step, then a link of the
    // credential to the signed-in account. While a link is under way (from
    // the press to the account service's answer) another is refused: false,
    // and `done` is not called.
    static bool Link(const std::string& providerId, AccountDone done);
    static bool Linking();
    // The waiting spinner over the screen while the browser has the
    // sign-in, saying so, with a Cancel that gives the sign-in up (its
    // `done` hears a cancellation). The caller closes the spinner when its
    // `done` comes.
    static void ShowBrowserWait();

    // Whether a Facebook login is active in this run, and its access token.
    static bool IsLoggedIn();
    static std::string AccessToken();
    // Where the social profile is read (the provider's user info endpoint).
    static std::string UserInfoUrl();
    static void Forget();
    // The sign-in waiting for the browser, if any (tests answer it).
    static std::shared_ptr<OidcSignIn> Current();
};

}  // namespace twinsight
