/*
 * Runs a provider's browser sign-in at a press, then either continues with the loading chain or
 * goes back to the sign-in screen. The constructors of the two kinds supply only the provider id,
 * caption key and failure line; Press does the work for both through SocialLogin, and its callback
 * picks the ending.
 */
#include "startup/SocialButton.h"

#include "core/App.h"
#include "core/Utils.h"
#include "platform/cloud/AuthCredential.h"
#include "platform/engine/Button.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "startup/PreloaderScene.h"
#include "startup/SocialLogin.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(FacebookButton)
TS_REGISTER_COMPONENT(AppleButton)

FacebookButton::FacebookButton()
    : SocialButton(AuthCredential::kFacebookProviderId, "buttons:sign_in_facebook",
                   "FAIL LOGIN FACEBOOK") {}

AppleButton::AppleButton()
    : SocialButton(AuthCredential::kAppleProviderId, "buttons:sign_in_apple", "FAIL LOGIN APPLE") {}

void SocialButton::Awake() {
    // Both captions are listed in the localization files.
    if (auto* label = GetView()->GetComponentInChildren<Text>())
        label->SetText(ScreenText::Localized(captionKey_));
    if (auto* button = GetView()->GetComponent<Button>()) button->AddListener([this] { Press(); });
}

void AppleButton::Awake() {
    // Returning before the base Awake leaves the hidden button without a caption and without a
    // press listener.
    if (Utils::IsAndroid()) {
        GetView()->SetActive(false);
        return;
    }
    SocialButton::Awake();
}

void SocialButton::Press() {
    // Has to come before SignIn, which can answer at once when the provider is not configured; the
    // callback would then close the spinner before it was opened, and it would stay.
    SocialLogin::ShowBrowserWait();
    Lifetime::Token alive = lifetime_.Watch();
    SocialLogin::SignIn(providerId_, [this, alive](const CloudResult& result) {
        if (alive.Expired()) return;
        if (result.Succeeded()) return PreloaderScene::ContinueAfterSignIn();
        // An account conflict is the one failure that gets its own dialog; the others are only
        // logged. Both then go on to close the spinner.
        if (result.IsFaulted() && result.kind == CloudErrorKind::AccountLink) {
            Log::Warn(providerId_ + ": " + result.Describe());
            PopupsManager::ShowPopup(PopupsManager::Type::PopupError,
                                     {{"type", "CredentialAlreadyInUse"}});
        } else if (!result.Succeeded()) {
            Log::Warn(providerId_ + " sign-in: " + result.Describe());
        }
        PopupsManager::RemovePopup(PopupsManager::Type::PopupPreloader, 0.0f);
        Log::Info(failLine_);
    });
}

}  // namespace twinsight
