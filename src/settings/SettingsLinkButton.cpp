/*
 * Shows whether an account is linked and links it on a press, with the shared flow in the base
 * class and the provider's details in two subclasses. Start sets the titles and the matching view;
 * a press opens the waiting popup, starts SocialLogin::Link and handles the result in a callback.
 * The subclasses answer IsLinked, which UpdateViews asks afresh each time, so no linked state is
 * kept here.
 */
#include "settings/SettingsLinkButton.h"

#include "content/Config.h"
#include "core/App.h"
#include "core/Utils.h"
#include "platform/cloud/AuthCredential.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "startup/FacebookDownloader.h"
#include "startup/SocialLogin.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupSetingsFacebookButton)
TS_REGISTER_COMPONENT(PopupSettingsAppleButton)

void SettingsLinkButton::Bind(FieldBinder& binder) {
    binder.Bind("linkedView", linkedView);
    binder.Bind("notLinkedView", notLinkedView);
    binder.Bind("linkedTitle", linkedTitle);
    binder.Bind("notLinkedTitle", notLinkedTitle);
}

void SettingsLinkButton::Awake() {
    if (auto* button = GetView()->GetComponent<Button>())
        button->AddListener([this] { OnPressButton(); });
}

void SettingsLinkButton::Start() {
    // Keys of both kinds are listed in the localization files.
    if (linkedTitle) linkedTitle->SetText(ScreenText::Localized(linkedKey_));
    if (notLinkedTitle) notLinkedTitle->SetText(ScreenText::Localized(notLinkedKey_));
    UpdateViews();
}

// Exactly one of the two views is active, and it has to be called again whenever the link may have
// changed.
void SettingsLinkButton::UpdateViews() {
    const bool linked = IsLinked();
    if (linkedView) linkedView->SetActive(linked);
    if (notLinkedView) notLinkedView->SetActive(!linked);
}

void SettingsLinkButton::OnPressButton() {
    // One link at a time: presses while one is under way (this button's or
    // the other provider's) would each end in a popup of their own.
    if (IsLinked() || SocialLogin::Linking()) return;
    SocialLogin::ShowBrowserWait();
    // The player can close the settings while the login runs, so the callback needs a token to
    // learn whether this button still exists.
    Lifetime::Token alive = lifetime_.Watch();
    SocialLogin::Link(providerId_, [this, alive](const CloudResult& result) {
        // The waiting popup is removed before the token is checked; otherwise it would stay up
        // when the button is gone.
        PopupsManager::RemovePopup(PopupsManager::Type::PopupPreloader, 0.0f);
        if (alive.Expired()) return;
        if (result.Succeeded()) {
            // The provider's own follow-up runs first, then the views switch to the linked state.
            OnLinked();
            UpdateViews();
            return;
        }
        if (result.IsCanceled()) {
            Log::Info("LinkWithCredentialAsync was canceled.");
        } else {
            Log::Warn("LinkWithCredentialAsync: " + result.Describe());
            // Of the failures only an account already in use gets an error popup; the rest are
            // logged, and a cancel is logged as information only.
            if (result.code == CloudResult::kAuthCredentialAlreadyInUse)
                PopupsManager::ShowPopup(PopupsManager::Type::PopupError,
                                         {{"type", "CredentialAlreadyInUse"}});
        }
        Log::Info("OnLinkFail");
        UpdateViews();
    });
}

PopupSetingsFacebookButton::PopupSetingsFacebookButton()
    : SettingsLinkButton(AuthCredential::kFacebookProviderId, "buttons:facebook",
                         "buttons:sign_in_facebook") {}

void PopupSetingsFacebookButton::Bind(FieldBinder& binder) {
    SettingsLinkButton::Bind(binder);
    binder.Bind("facebookBonusView", facebookBonusView);
}

// The bonus shows the configured prize, so a value of 50 reads "+50", and stays visible only while
// the account is not linked.
void PopupSetingsFacebookButton::Start() {
    if (facebookBonusView)
        if (auto* text = facebookBonusView->GetComponentInChildren<Text>())
            text->SetText("+" + std::to_string(App::Instance().config->facebook_prize_value));
    SettingsLinkButton::Start();
    if (facebookBonusView) facebookBonusView->SetActive(!IsLinked());
}

bool PopupSetingsFacebookButton::IsLinked() const {
    return Utils::IsLinkedFacebook();
}

// Hides the bonus, then asks the downloader, found by its tag in the main scene, for the name and
// avatar. If there is no such view or component, that step is skipped.
void PopupSetingsFacebookButton::OnLinked() {
    if (facebookBonusView) facebookBonusView->SetActive(false);
    View* holder = Scenes::Main().FindWithTag("facebook_downloader");
    if (auto* downloader = holder ? holder->GetComponent<FacebookDownloader>() : nullptr)
        downloader->SetNameAndAvatar();
}

PopupSettingsAppleButton::PopupSettingsAppleButton()
    : SettingsLinkButton(AuthCredential::kAppleProviderId, "buttons:apple",
                         "buttons:sign_in_apple") {}

void PopupSettingsAppleButton::Start() {
    // On Android the button hides itself and returns before the base class's Start, so its titles
    // and views are not set up there.
    if (Utils::IsAndroid()) {
        GetView()->SetActive(false);
        return;
    }
    SettingsLinkButton::Start();
}

bool PopupSettingsAppleButton::IsLinked() const {
    return Utils::IsLinkedApple();
}

}  // namespace twinsight
