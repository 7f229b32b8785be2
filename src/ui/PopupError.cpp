/*
 * Runs the error dialog from its payload to its button. Init reads the kind, fills the texts, icon
 * and button for it and stores it in type, which the later steps go by: OnPressButton picks its
 * action from it, and NoInternetShown looks at it in the other dialogs of the layer. Update turns
 * the spinner, which Init switches on for WaitInternet and off for the other kinds it sets up.
 */
#include "ui/PopupError.h"

#include <cmath>

#include "content/Config.h"
#include "core/App.h"
#include "core/AudioManager.h"
#include "core/Utils.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "platform/services/UrlOpener.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupError)

namespace {
const char* const kAlertIcon = "Images/Popups/PopupError/alert@2x";
const char* const kNoInternetIcon = "Images/Popups/PopupError/invalidName@2x";

}  // namespace

void PopupError::Bind(FieldBinder& binder) {
    binder.Bind("titleLabel", titleLabel);
    binder.Bind("messageLabel", messageLabel);
    binder.Bind("buttonOk", buttonOk);
    binder.Bind("cornerIcon", cornerIcon);
    binder.Bind("circleLoader", circleLoader);
}

// Compares the name without regard to case, so "nointernet" gives NoInternet. A payload that is
// null or not an object, a type that is missing or not a string, and an unknown name all give
// None.
PopupError::Type PopupError::ReadType(const nlohmann::json& data) {
    if (!data.is_object()) return Type::None;
    auto it = data.find("type");
    if (it == data.end() || !it->is_string()) return Type::None;
    const std::string name = it->get<std::string>();
    // Only member names count; a number is not a kind here.
    for (const auto& entry : EnumNamesOf(Type::None))
        if (Utils::ToLower(entry.name) == Utils::ToLower(name)) return entry.value;
    return Type::None;
}

bool PopupError::NoInternetShown(const View* except) {
    View* layer = PopupsManager::Layer();
    // A null layer ends the loop at once, and the answer is false.
    for (std::size_t i = 0; layer && i < layer->ChildCount(); ++i) {
        View* child = layer->Child(i);
        auto* popup = child->GetComponent<PopupError>();
        if (child != except && popup && !popup->removed && popup->type == Type::NoInternet)
            return true;
    }
    return false;
}

void PopupError::Init(const nlohmann::json& data) {
    // The popup is already a child of the layer when Init runs, so it passes its own view as the
    // exception. This test comes before the sound and before type is set: a duplicate closes
    // silently, and since its type stays None it is not itself counted as an open no-connection
    // dialog.
    if (ReadType(data) == Type::NoInternet && NoInternetShown(GetView())) {
        Log::Info("PopupError: NoInternet is open already");
        PopupsManager::RemovePopup(GetView());
        return;
    }
    App::Instance().audioManager->PlaySound(AudioManager::Sounds::warning_sound, 1.0f);
    type = ReadType(data);
    Log::Info("PopupError: " + Utils::EnumToString(type));

    std::string title, message, icon, caption;
    switch (type) {
        case Type::CredentialAlreadyInUse:
            title = ScreenText::Localized("popup_error:credential_already_in_use_title");
            message = ScreenText::Localized("popup_error:credential_already_in_use_message");
            icon = kAlertIcon;
            caption = ScreenText::Localized("buttons:ok");
            break;
        case Type::ForceUpdate:
            title = ScreenText::Localized("popup_error:force_update_title");
            message = ScreenText::Localized("popup_error:force_update_title_message");
            icon = kAlertIcon;
            caption = ScreenText::Localized("buttons:update");
            break;
        case Type::LevelNotLoaded:
            title = ScreenText::Localized("popup_error:level_not_loaded_title");
            message = ScreenText::Localized("popup_error:level_not_loaded_message");
            icon = kAlertIcon;
            caption = ScreenText::Localized("buttons:ok");
            break;
        case Type::NoInternet:
        case Type::WaitInternet:
            title = ScreenText::Localized("popup_error:no_internet_title");
            message = ScreenText::Localized("popup_error:no_internet_message");
            icon = kNoInternetIcon;
            caption = ScreenText::Localized("buttons:ok");
            break;
        // The strings stay empty, which clears the template's texts and hides the icon below.
        case Type::None:
            break;
    }
    if (titleLabel) titleLabel->SetText(title);
    if (messageLabel) messageLabel->SetText(message);
    if (circleLoader) circleLoader->SetActive(type == Type::WaitInternet);
    if (type == Type::WaitInternet && buttonOk) {
        // The player cannot close this one: the match does when the
        // connection is back.
        View::Destroy(buttonOk->GetView());
        // Cleared so that the block at the end of Init does not set a caption and listener on the
        // destroyed button.
        buttonOk = nullptr;
    }
    if (cornerIcon) {
        cornerIcon->SetSprite(icon);
        // Without an icon the image is switched off rather than left with an empty sprite.
        cornerIcon->GetView()->SetActive(!icon.empty());
        // The badge behind the icon goes with it.
        if (View* badge = cornerIcon->GetView()->Parent(); badge && badge->Name() == "Badge")
            badge->SetActive(!icon.empty());
    }
    if (buttonOk) {
        buttonOk->SetCaption(caption);
        buttonOk->AddListener([this] { OnPressButton(); });
    }
}

void PopupError::OnPressButton() {
    // The button press itself plays the tap sound (the audio manager's press
    // hook on every button).
    switch (type) {
        case Type::CredentialAlreadyInUse:
        case Type::LevelNotLoaded:
            PopupsManager::RemovePopup(GetView());
            break;
        // The popup is not removed here, so the dialog is still up when the player returns from
        // the store.
        case Type::ForceUpdate:
            UrlOpener::Open("market://details?id=" + Config::ANDROIDappId());
            break;
        case Type::NoInternet:
            PopupsManager::RemovePopup(GetView());
            Scenes::Main().Load("Preloader");
            break;
        case Type::WaitInternet:
        case Type::None:
            break;
    }
}

void PopupError::Update() {
    if (!circleLoader || !circleLoader->ActiveSelf()) return;
    float& angle = circleLoader->Rect().localRotation;
    // fmod keeps the sign, so with the default negative speed the angle stays between -360 and 0:
    // from -350, a frame of 0.1 seconds adds -27, and -377 becomes -17.
    angle = std::fmod(
        angle + loaderDegreesPerSecond * static_cast<float>(GameTime::Main().UnscaledDeltaTime()),
        360.0f);
}

}  // namespace twinsight
