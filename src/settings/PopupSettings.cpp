/*
 * Fills the settings popup from the player's profile and the localized texts, switches between its
 * two tab views, and turns presses into other popups, a language change or a sign-out. Awake
 * attaches the presses, Start runs the base class first and then writes the labels, and while the
 * popup is enabled two events refresh the name and avatar. selectedTab is the state the tab
 * handlers write and UpdateTabs reads. A language change relabels what is on screen in place and
 * then runs FillTexts again, so that method has to stay repeatable.
 */
#include "settings/PopupSettings.h"

#include "content/DownloadManager.h"
#include "core/App.h"
#include "core/EventsManager.h"
#include "core/LanguageSwitch.h"
#include "core/Localization.h"
#include "core/Utils.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "profile/User.h"
#include "startup/PreloaderScene.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupSettings)

namespace {
const char* const kSelectedHeader = "Images/Popups/PopupSettings/header1@2x";
const char* const kOtherHeader = "Images/Popups/PopupSettings/header2@2x";

// A label that was never bound stays null and is skipped, so FillTexts can run against a template
// that lacks some of them.
void SetText(Text* label, const std::string& text) {
    if (label) label->SetText(text);
}
// Like SetText, passes over a control that is absent, so Awake needs no check for each button.
void OnClick(Button* button, std::function<void()> action) {
    if (button) button->AddListener(std::move(action));
}
}  // namespace

void PopupSettings::Bind(FieldBinder& binder) {
    binder.Bind("profileView", profileView);
    binder.Bind("settingsView", settingsView);
    binder.Bind("userUuidLabel", userUuidLabel);
    binder.Bind("tabProfile", tabProfile);
    binder.Bind("tabProfileLabel", tabProfileLabel);
    binder.Bind("userNameLabel", userNameLabel);
    binder.Bind("userLevelLabel", userLevelLabel);
    binder.Bind("tournamentsWonLabel", tournamentsWonLabel);
    binder.Bind("tournamentsWonValue", tournamentsWonValue);
    binder.Bind("tournamentsPlace1Value", tournamentsPlace1Value);
    binder.Bind("tournamentsPlace3Value", tournamentsPlace3Value);
    binder.Bind("tournamentsPlace4Value", tournamentsPlace4Value);
    binder.Bind("tournamentsLostLabel", tournamentsLostLabel);
    binder.Bind("tournamentsLostValue", tournamentsLostValue);
    binder.Bind("starChestLabel", starChestLabel);
    binder.Bind("starChestValue", starChestValue);
    binder.Bind("EventsLabel", EventsLabel);
    binder.Bind("EventsValue", EventsValue);
    binder.Bind("saveProgressLabel", saveProgressLabel);
    binder.Bind("userAvatar", userAvatar);
    binder.Bind("tabSettings", tabSettings);
    binder.Bind("tabSettingsLabel", tabSettingsLabel);
    binder.Bind("closeButton", closeButton);
    binder.Bind("avatarButton", avatarButton);
    binder.Bind("languageButton", languageButton);
    binder.Bind("languageLabel", languageLabel);
    binder.Bind("signOutButton", signOutButton);
    binder.Bind("signOutLabel", signOutLabel);
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. OnPressLanguage compares these entries with localization->language, so their
// spelling has to match the names used there.
const std::vector<std::string>& PopupSettings::Languages() {
    static const std::vector<std::string> languages = {"English", "German"};
    return languages;
}

// The tabs are bound as views, so their buttons are looked up on them here, while the other
// controls are bound as buttons directly.
void PopupSettings::Awake() {
    if (tabProfile) OnClick(tabProfile->GetComponent<Button>(), [this] { OnPressProfileTab(); });
    if (tabSettings) OnClick(tabSettings->GetComponent<Button>(), [this] { OnPressSettingsTab(); });
    OnClick(closeButton, [this] { OnPressClose(); });
    OnClick(avatarButton, [this] { OnPressAvatar(); });
    OnClick(languageButton, [this] { OnPressLanguage(); });
    OnClick(signOutButton, [this] { OnPressSignOut(); });
}

void PopupSettings::Start() {
    PopupBase::Start();
    FillTexts();
    UpdateTabs();
    ShowNameAndAvatar();
}

// Only sets texts and adds no listeners, which lets OnPressLanguage call it again at any time
// after Start.
void PopupSettings::FillTexts() {
    App& app = App::Instance();
    const User& user = *app.user;
    SetText(tabProfileLabel, ScreenText::Localized("popup_settings:profile_tab"));
    SetText(tabSettingsLabel, ScreenText::Localized("popup_settings:settings_tab"));
    SetText(userUuidLabel, ScreenText::Localized("popup_settings:user_uuid") + " " + user.uuid +
                               "     v" + TS_VERSION);
    SetText(userLevelLabel, ScreenText::Localized("popup_settings:level") + " " +
                                std::to_string(user.GetLastNotPassedDefaultGame()));
    const auto& record = user.tournament_statistics;
    // The total is the sum of the three places: 2, 1 and 3 wins give 6. The place_1 count goes
    // into tournamentsPlace3Value and the place_2 count into tournamentsPlace4Value.
    const int p0 = record.WinCount("place_0"), p1 = record.WinCount("place_1"),
              p2 = record.WinCount("place_2");
    SetText(tournamentsWonLabel, ScreenText::Localized("popup_settings:tournament_won"));
    SetText(tournamentsWonValue, std::to_string(p0 + p1 + p2));
    SetText(tournamentsPlace1Value, std::to_string(p0));
    SetText(tournamentsPlace3Value, std::to_string(p1));
    SetText(tournamentsPlace4Value, std::to_string(p2));
    SetText(tournamentsLostLabel, ScreenText::Localized("popup_settings:tournament_lose"));
    // Losses are kept as a collection, so their number is its size and not a stored count.
    SetText(tournamentsLostValue, std::to_string(record.fail.size()));
    SetText(starChestLabel, ScreenText::Localized("popup_settings:star_chest"));
    SetText(starChestValue, std::to_string(user.star_chest_opened));
    SetText(EventsLabel, ScreenText::Localized("popup_settings:events"));
    SetText(EventsValue, "0");
    SetText(saveProgressLabel, ScreenText::Localized("popup_settings:progress"));
    // The language's own name is a localized text too, so it follows the active language without a
    // lookup table here.
    SetText(languageLabel, ScreenText::Localized("popup_settings:language") + ": " +
                               ScreenText::Localized("popup_settings:language_name"));
    SetText(signOutLabel, ScreenText::Localized("popup_settings:sign_out"));
}

// Both headers and both views derive from the same flag, so exactly one tab counts as selected.
// Call it after each change of selectedTab; a tab without an Image just keeps its look.
void PopupSettings::UpdateTabs() {
    const bool profile = selectedTab == Tabs::Profile;
    auto header = [](View* tab, bool selected) {
        if (auto* image = tab ? tab->GetComponent<Image>() : nullptr)
            image->SetSprite(selected ? kSelectedHeader : kOtherHeader);
    };
    header(tabProfile, profile);
    header(tabSettings, !profile);
    if (profileView) profileView->SetActive(profile);
    if (settingsView) settingsView->SetActive(!profile);
}

// Runs at Start and for both events, so a changed name also requests the picture again.
void PopupSettings::ShowNameAndAvatar() {
    const User& user = *App::Instance().user;
    SetText(userNameLabel, user.name);
    if (!userAvatar) return;
    // The download can finish after this popup is gone. The token tells the callback so before it
    // touches any member, and the reference is copied so that the warning names the picture that
    // was requested even if user.img has changed since.
    Lifetime::Token alive = lifetime_.Watch();
    const std::string reference = user.img;
    DownloadManager().downloadImage(
        reference,
        [this, alive, reference](bool success, const std::string& path) {
            if (alive.Expired()) return;
            // On failure the picture already on screen stays.
            if (!success) {
                Log::Warn("Failed To Load Data from: " + reference + " (the image is not there)");
                return;
            }
            userAvatar->SetSprite(path);
        },
        [](float) {});
}

// Each enabling adds two subscriptions and OnDisable drops them; without that pairing a popup
// enabled twice would refresh twice for each event.
void PopupSettings::OnEnable() {
    auto& events = *App::Instance().eventsManager;
    subscriptions_.emplace_back(events, EventsManager::ON_CHANGE_IMG, this,
                                &PopupSettings::ShowNameAndAvatar);
    subscriptions_.emplace_back(events, EventsManager::ON_CHANGE_NAME, this,
                                &PopupSettings::ShowNameAndAvatar);
}

void PopupSettings::OnDisable() {
    subscriptions_.clear();
}

void PopupSettings::OnPressSettingsTab() {
    selectedTab = Tabs::Settings;
    UpdateTabs();
}

void PopupSettings::OnPressProfileTab() {
    selectedTab = Tabs::Profile;
    UpdateTabs();
}

// The popup is removed before the event goes out, so whoever answers it looks for the next popup
// with this one already taken down.
void PopupSettings::OnPressClose() {
    PopupsManager::RemovePopup(GetView());
    App::Instance().eventsManager->TriggerEvent(EventsManager::CHECK_FOR_POPUPS);
}

void PopupSettings::OnPressAvatar() {
    // With a social account the social picture is the avatar.
    if (Utils::IsLinkedFacebook()) return;
    if (!PopupsManager::ShowPopup(PopupsManager::Type::PopupSettingsEdit))
        Log::Warn("PopupSettings: the avatar editor could not open");
}

// The order matters: the next language is found from the current one, stored as the preference,
// and only then is a new Localization built, which is handed no language by this code.
void PopupSettings::OnPressLanguage() {
    App& app = App::Instance();
    const auto& languages = Languages();
    // With "German" active the search stops at 1 and (1 + 1) % 2 gives 0, "English". A language
    // that is not listed runs to the end, at = 2, and (2 + 1) % 2 gives 1, "German".
    size_t at = 0;
    while (at < languages.size() && languages[at] != app.localization->language) ++at;
    const std::string next = languages[(at + 1) % languages.size()];
    Prefs::Instance().SetString(Localization::kLanguagePreference, next);
    // The old texts are copied before they are overwritten, because LanguageSwitch needs both
    // sets. The new ones are assigned into the existing object, so pointers to it stay valid.
    const Localization before = *app.localization;
    *app.localization = Localization();
    Log::Info("PopupSettings: language " + app.localization->language);
    // Everything on screen takes the new language where it stands: the map
    // behind, this popup and any below it; nothing is built again.
    const LanguageSwitch change(before, *app.localization);
    // The scene's root and the persistent root are separate trees, so each is relabelled on its
    // own.
    change.Relabel(*Scenes::Main().Root());
    change.Relabel(*Scenes::Main().PersistentRoot());
    // Labels joined from a text and a value, such as the level or the player's id, are composed
    // anew here.
    FillTexts();
}

// Unlike OnPressClose this sends no CHECK_FOR_POPUPS; the popup is taken down and the log-out
// follows at once.
void PopupSettings::OnPressSignOut() {
    PopupsManager::RemovePopup(GetView());
    PreloaderScene::LogOut();
}

}  // namespace twinsight
