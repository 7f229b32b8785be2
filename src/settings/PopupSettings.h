#pragma once

#include <string>
#include <vector>

#include "core/Subscription.h"
#include "platform/Lifetime.h"
#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Image;
class Text;
class View;

// The settings popup (type 11) with two tabs. Profile: the player's avatar
// (pressing it opens the avatar and name editor unless the social picture is
// the avatar), name, level, id and version, the tournament record, star
// chests and the account links. Settings: music, sound, notifications,
// support mail, privacy and terms, the language (a preference; the system
// language stays the default) and signing out. Closing it asks the map for
// its next popup.
class PopupSettings : public PopupBase {
  public:
    enum class Tabs { Settings = 0, Profile = 1 };

    std::string TypeName() const override { return "PopupSettings"; }

    View* profileView = nullptr;
    View* settingsView = nullptr;
    Text* userUuidLabel = nullptr;
    View* tabProfile = nullptr;
    Text* tabProfileLabel = nullptr;
    Text* userNameLabel = nullptr;
    Text* userLevelLabel = nullptr;
    Text* tournamentsWonLabel = nullptr;
    Text* tournamentsWonValue = nullptr;
    Text* tournamentsPlace1Value = nullptr;
    Text* tournamentsPlace3Value = nullptr;
    Text* tournamentsPlace4Value = nullptr;
    Text* tournamentsLostLabel = nullptr;
    Text* tournamentsLostValue = nullptr;
    Text* starChestLabel = nullptr;
    Text* starChestValue = nullptr;
    Text* EventsLabel = nullptr;
    Text* EventsValue = nullptr;
    Text* saveProgressLabel = nullptr;
    Image* userAvatar = nullptr;
    View* tabSettings = nullptr;
    Text* tabSettingsLabel = nullptr;
    Tabs selectedTab = Tabs::Profile;
    // The controls beyond the tabs' texts: close, the avatar, the language
    // and signing out.
    Button* closeButton = nullptr;
    Button* avatarButton = nullptr;
    Button* languageButton = nullptr;
    Text* languageLabel = nullptr;
    Button* signOutButton = nullptr;
    Text* signOutLabel = nullptr;

    void Bind(FieldBinder& binder) override;

    void OnPressSettingsTab();
    void OnPressProfileTab();
    void OnPressClose();
    void OnPressAvatar();
    // Switches to the next language of the game and keeps it as the
    // preference "language".
    void OnPressLanguage();
    void OnPressSignOut();

    // The languages the game has texts for, in the order the button cycles.
    static const std::vector<std::string>& Languages();

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void FillTexts();
    void UpdateTabs();
    void ShowNameAndAvatar();
    Lifetime lifetime_;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
