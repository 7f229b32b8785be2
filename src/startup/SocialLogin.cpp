/*
 * Gets an id token from a provider through the system browser and uses it to sign in to the
 * account service or to link the provider to the current account. LogIn does the browser part and
 * builds the credential; Account passes that on to the service and serves both SignIn and Link.
 * One state for the whole process holds the latest browser sign-in, the Facebook access token and
 * the link flag, so a new sign-in replaces an earlier one, whoever started it.
 */
#include "startup/SocialLogin.h"

#include "core/App.h"
#include "core/Localization.h"
#include "core/Utils.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/CloudConnection.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "ui/PopupPreloader.h"
#include "ui/PopupsManager.h"

namespace twinsight {

namespace {
struct State {
    // Stays set after the sign-in has ended, until the next LogIn or Forget, so a pointer here
    // does not prove that the browser is still waiting.
    std::shared_ptr<OidcSignIn> current;
    std::string facebookAccessToken;
    bool linking = false;
};
State& Shared() {
    static State state;
    return state;
}
// Gives "" for a missing key or a value that is not a string, which ConfigFor takes as "not
// configured".
std::string Endpoint(const nlohmann::json& config, const char* key) {
    auto it = config.find(key);
    if (it == config.end() || !it->is_string()) return "";
    return CloudConnection::Default()->Resolve(it->get<std::string>());
}
void Account(const std::string& providerId, bool link, SocialLogin::AccountDone done) {
    SocialLogin::LogIn(providerId, [providerId, link, done](const OidcSignIn::Result& result,
                                                            const AuthCredential& credential) {
        if (!result.ok) {
            if (done)
                done(result.cancelled
                         ? CloudResult::Cancelled()
                         : CloudResult::Failure(CloudErrorKind::Account, CloudResult::kAuthGeneral,
                                                result.error));
            return;
        }
        auto auth = Auth::DefaultInstance();
        if (!auth) {
            if (done)
                done(CloudResult::Failure(CloudErrorKind::InvalidRequest, CloudResult::kCodeInvalid,
                                          "no account service"));
            return;
        }
        const std::string access = result.accessToken;
        // The access token is kept only after the service has accepted the credential, so a failed
        // attempt leaves an earlier token alone. It is copied beforehand because `result` is a
        // reference that need not outlive the browser callback.
        auto finish = [providerId, access, done](const CloudResult& r,
                                                 const std::optional<AuthUser>&) {
            if (r.Succeeded() && providerId == AuthCredential::kFacebookProviderId)
                Shared().facebookAccessToken = access;
            if (done) done(r);
        };
        if (link) {
            auth->LinkWithCredential(credential, finish);
        } else {
            auth->SignInWithCredential(credential, finish);
        }
    });
}
}  // namespace

std::optional<OidcClientConfig> SocialLogin::ConfigFor(const std::string& providerId) {
    const nlohmann::json all = Settings::Instance().Get("oidc");
    if (!all.is_object() || !all.contains(providerId) || !all[providerId].is_object())
        return std::nullopt;
    const nlohmann::json& c = all[providerId];
    OidcClientConfig config;
    config.providerId = providerId;
    config.authorizationEndpoint = Endpoint(c, "authorizationEndpoint");
    config.tokenEndpoint = Endpoint(c, "tokenEndpoint");
    config.clientId = c.value("clientId", "");
    if (c.contains("scope") && c["scope"].is_string()) config.scope = c["scope"];
    // Both endpoints and the client id are required, and one missing makes the provider count as
    // absent. The scope is optional and otherwise keeps the default of OidcClientConfig.
    if (config.authorizationEndpoint.empty() || config.tokenEndpoint.empty() ||
        config.clientId.empty())
        return std::nullopt;
    return config;
}

void SocialLogin::LogIn(const std::string& providerId, Done done) {
    auto config = ConfigFor(providerId);
    if (!config) {
        Log::Error("sign-in " + providerId + ": no provider in the settings (\"oidc\")");
        OidcSignIn::Result failed;
        failed.error = "no provider configured";
        if (done) done(failed, AuthCredential());
        return;
    }
    // Moving the pointer out empties the shared slot before Cancel runs, so anything that Cancel
    // sets off no longer finds the old sign-in there.
    if (auto old = std::move(Shared().current)) old->Cancel();
    // The same nonce goes into the browser request and into the credential, which ties the
    // returned id token to this one sign-in.
    const std::string rawNonce = Utils::GenerateNonce(32);
    Shared().current = OidcSignIn::Start(
        *config, rawNonce, [providerId, rawNonce, done](const OidcSignIn::Result& result) {
            AuthCredential credential;
            // After a failure the credential stays empty, so `done` must look at result.ok before
            // using it.
            if (result.ok) credential = AuthCredential::OAuth(providerId, result.idToken, rawNonce);
            if (done) done(result, credential);
        });
}

void SocialLogin::SignIn(const std::string& providerId, AccountDone done) {
    Account(providerId, false, std::move(done));
}

bool SocialLogin::Link(const std::string& providerId, AccountDone done) {
    if (Shared().linking) {
        Log::Info("link " + providerId + ": a link is under way already");
        // A refused link does not call `done`; the return value is the caller's only notice.
        return false;
    }
    // Set before Account, which can answer at once when no provider is configured. Set afterwards,
    // the flag would stay true and block every later link.
    Shared().linking = true;
    Account(providerId, true, [done = std::move(done)](const CloudResult& result) {
        // Cleared before `done`, so that the callback may start another link.
        Shared().linking = false;
        if (done) done(result);
    });
    return true;
}

bool SocialLogin::Linking() {
    return Shared().linking;
}

void SocialLogin::ShowBrowserWait() {
    using Type = PopupsManager::Type;
    View* view = PopupsManager::ShowPopup(Type::PopupPreloader);
    // When ShowPopup gives no view, a preloader popup already on the layer is looked up by name,
    // so that it gets the Cancel offer too.
    if (View* layer = view ? nullptr : PopupsManager::Layer())
        view = layer->Find(PopupsManager::Name(Type::PopupPreloader));
    auto* wait = view ? view->GetComponent<PopupPreloader>() : nullptr;
    if (!wait) return;
    wait->OfferCancel(
        App::Instance().localization->GetValueForKey("popup_preloader:browser_sign_in"), [] {
            // Read at the moment of the press, not captured: SocialButton opens this popup before
            // its sign-in starts, so a captured pointer would be empty or belong to the one
            // before.
            if (auto current = Shared().current) current->Cancel();
        });
}

bool SocialLogin::IsLoggedIn() {
    // The token lives only in memory, so after a restart this is false, even for a linked account,
    // until the next Facebook sign-in or link succeeds.
    return !Shared().facebookAccessToken.empty() && Utils::IsLinkedFacebook();
}

std::string SocialLogin::AccessToken() {
    return Shared().facebookAccessToken;
}

std::string SocialLogin::UserInfoUrl() {
    const nlohmann::json all = Settings::Instance().Get("oidc");
    if (!all.is_object() || !all.contains("facebook.com")) return "";
    return Endpoint(all["facebook.com"], "userinfoEndpoint");
}

void SocialLogin::Forget() {
    Shared().facebookAccessToken.clear();
    // A browser sign-in still running is given up as well; answered after a sign-out, it would
    // sign an account in again.
    if (auto old = std::move(Shared().current)) old->Cancel();
}

std::shared_ptr<OidcSignIn> SocialLogin::Current() {
    return Shared().current;
}

}  // namespace twinsight
