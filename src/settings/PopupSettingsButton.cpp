/*
 * Gives one component six behaviours, chosen by its type: Configure reads the type from the
 * template, Start picks the caption and icon for it, and OnPress acts on it. The music and sound
 * states live in the profile and not in the button, so UpdateIcons reads them from there after
 * each switch.
 */
#include "settings/PopupSettingsButton.h"

#include "content/Config.h"
#include "core/App.h"
#include "core/Utils.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/JsonProps.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/UrlOpener.h"
#include "profile/User.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupSettingsButton)

void PopupSettingsButton::Bind(FieldBinder& binder) {
    binder.Bind("nameLabel", nameLabel);
    binder.Bind("icon", icon);
}

// A missing match is an error that names the bad value, while an empty name is accepted and keeps
// the type the button already has, Music by default.
bool PopupSettingsButton::Configure(const nlohmann::json& properties, std::string& error) {
    std::string name;
    if (!JsonProps::Text(properties, "buttonType", name, error)) return false;
    if (name.empty()) return true;
    // The members run from 0 to 5, so -1 can't be a real type and serves as the mark for a name
    // that was not recognized. The result goes into type only after that check, so a bad name
    // leaves the type unchanged.
    const Type parsed = Utils::ParseEnum(name, static_cast<Type>(-1));
    if (parsed == static_cast<Type>(-1)) {
        error = "buttonType \"" + name + "\" is no settings button";
        return false;
    }
    type = parsed;
    return true;
}

std::string PopupSettingsButton::SupportMail(const std::string& address, const std::string& uuid) {
    return "mailto:" + address + "?subject=" + "User:" + uuid + "&body=";
}

void PopupSettingsButton::Awake() {
    if (auto* button = GetView()->GetComponent<Button>())
        button->AddListener([this] { OnPress(); });
}

// A new member of Type needs a case here and in OnPress; without one its caption would be set to
// an empty string.
void PopupSettingsButton::Start() {
    std::string name;
    switch (type) {
        case Type::Music:
            name = ScreenText::Localized("popup_settings:button_music");
            break;
        case Type::Notification:
            name = ScreenText::Localized("popup_settings:button_notification");
            break;
        case Type::Sound:
            name = ScreenText::Localized("popup_settings:button_sound");
            break;
        case Type::Support:
            name = ScreenText::Localized("popup_settings:button_support");
            break;
        case Type::Privacy:
            name = ScreenText::Localized("popup_settings:button_privacy");
            break;
        case Type::Terms:
            name = ScreenText::Localized("popup_settings:button_terms");
            break;
    }
    if (nameLabel) nameLabel->SetText(name);
    UpdateIcons();
}

// Only music and sound have an on and an off picture; the other types keep the icon from their
// template.
void PopupSettingsButton::UpdateIcons() {
    if (!icon) return;
    const User& user = *App::Instance().user;
    const std::string folder = "Images/Popups/PopupSettings/";
    if (type == Type::Music) icon->SetSprite(folder + (user.music ? "music@2x" : "musicOff@2x"));
    if (type == Type::Sound) icon->SetSprite(folder + (user.sound ? "sound@2x" : "soundOff@2x"));
}

void PopupSettingsButton::OnPress() {
    User& user = *App::Instance().user;
    switch (type) {
        case Type::Music:
            // The setter comes first because UpdateIcons reads the value back from the profile;
            // the other way round the icon would show the old state.
            user.SetMusic(!user.music);
            UpdateIcons();
            break;
        case Type::Sound:
            user.SetSound(!user.sound);
            UpdateIcons();
            break;
        case Type::Support:
            // The player's id goes into the subject, so the mail can be matched to a profile.
            UrlOpener::Open(SupportMail(Config::supportEmail(), user.uuid));
            break;
        case Type::Privacy:
            UrlOpener::Open(Config::privacy());
            break;
        case Type::Terms:
            UrlOpener::Open(Config::toc());
            break;
        case Type::Notification:
            break;
    }
}

}  // namespace twinsight
