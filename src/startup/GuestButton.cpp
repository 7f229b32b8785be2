/*
 * Signs this installation in to its guest account at a press, creating the account when the
 * service knows none, and hands over to the loading chain. Awake wires the press, and the two
 * service calls answer through callbacks that end in Success or Failure. The spinner opened by the
 * press is closed by Failure directly and, on success, by PreloaderScene::ContinueAfterSignIn.
 */
#include "startup/GuestButton.h"

#include "core/App.h"
#include "platform/cloud/Auth.h"
#include "platform/engine/Button.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/AppPaths.h"
#include "platform/services/Log.h"
#include "platform/services/OidcSignIn.h"
#include "platform/services/Settings.h"
#include "startup/PreloaderScene.h"
#include "startup/SocialLogin.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(GuestButton)

std::string GuestButton::GuestEmail() {
    return AppPaths::DeviceId() + "@" + Settings::Instance().GetString("guestMailDomain");
}

// Errors of any other kind collapse to the general code, so they cannot pass for "user not found"
// and set off an account creation.
int GuestButton::getErrorCode(const CloudResult& failure) {
    return failure.IsAccountError() ? failure.code : CloudResult::kAuthGeneral;
}

void GuestButton::Awake() {
    if (auto* label = GetView()->GetComponentInChildren<Text>())
        label->SetText(ScreenText::Localized("buttons:sign_in_guest"));
    if (auto* button = GetView()->GetComponent<Button>())
        button->AddListener([this] { onPressGuest(); });
}

void GuestButton::onPressGuest() {
    auto auth = Auth::DefaultInstance();
    // Leaves before the spinner is shown, so there is nothing to close on this path.
    if (!auth) {
        Log::Error("FAIL LOGIN: no account service");
        return;
    }
    // A social sign-in still waiting for the browser is given up: answered
    // later, it would sign another account in under the guest's profile.
    if (const std::shared_ptr<OidcSignIn> waiting = SocialLogin::Current()) waiting->Cancel();
    PopupsManager::ShowPopup(PopupsManager::Type::PopupPreloader);
    const std::string email = GuestEmail();
    const std::string password = Settings::Instance().GetString("guestPassword");
    // The button may be gone when the service answers; the token lets both callbacks return before
    // they touch `this`.
    Lifetime::Token alive = lifetime_.Watch();
    // The address and password are captured by value, so a creation uses exactly the pair that the
    // sign-in tried.
    auth->SignInWithEmailAndPassword(
        email, password,
        [this, alive, auth, email, password](const CloudResult& result,
                                             const std::optional<AuthUser>&) {
            if (alive.Expired()) return;
            if (result.Succeeded()) return Success();
            if (result.IsFaulted() && getErrorCode(result) == CloudResult::kAuthUserNotFound) {
                Log::Info("guest: no account for this installation yet; it is created");
                auth->CreateUserWithEmailAndPassword(
                    email, password,
                    [this, alive](const CloudResult& created, const std::optional<AuthUser>&) {
                        if (alive.Expired()) return;
                        if (created.Succeeded()) return Success();
                        Log::Warn("guest account: " + created.Describe());
                        Failure("FAIL REGISTER");
                    });
                // The inner callback now decides the outcome. Falling through would log FAIL LOGIN
                // and close the spinner while the creation is still running.
                return;
            }
            Log::Warn("guest sign-in: " + result.Describe());
            Failure("FAIL LOGIN");
        });
}

void GuestButton::Success() {
    PreloaderScene::ContinueAfterSignIn();
}

void GuestButton::Failure(const char* line) {
    PopupsManager::RemovePopup(PopupsManager::Type::PopupPreloader, 0.0f);
    Log::Info(line);
}

}  // namespace twinsight
