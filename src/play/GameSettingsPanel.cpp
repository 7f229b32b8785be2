/*
 * Runs a fold-out panel whose buttons change the player's sound settings and open the exit popup.
 * Awake wires the buttons; the fold state lives in activePanel, while the music and sound states
 * live in the User, which is looked up again at each press. A missing button or panel is skipped,
 * so a layout may leave any of them out.
 */
#include "play/GameSettingsPanel.h"

#include "core/App.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/JsonProps.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "profile/User.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(GameSettingsPanel)

namespace {
void SetIcon(Button* button, const std::string& name) {
    // A button without an Image keeps its looks, and the setting still changes.
    if (!button) return;
    if (auto* image = button->GetView()->GetComponentInChildren<Image>())
        image->SetSprite(GameSettingsPanel::kFolder + name);
}
}  // namespace

void GameSettingsPanel::Bind(FieldBinder& binder) {
    binder.Bind("buttonMusic", buttonMusic);
    binder.Bind("buttonSound", buttonSound);
    binder.Bind("buttonExit", buttonExit);
    binder.Bind("buttonSettings", buttonSettings);
    binder.Bind("panel", panel);
}

bool GameSettingsPanel::Configure(const nlohmann::json& properties, std::string& error) {
    return JsonProps::Bool(properties, "activePanel", activePanel, error);
}

// The buttons' own press hook plays the tap sound.
void GameSettingsPanel::Awake() {
    // The configured activePanel is applied here, so the first press of the gear flips what is on
    // screen.
    if (panel) panel->SetActive(activePanel);
    if (buttonSettings)
        buttonSettings->AddListener([this] {
            activePanel = !activePanel;
            if (panel) panel->SetActive(activePanel);
        });
    if (buttonMusic)
        buttonMusic->AddListener([this] {
            User& user = *App::Instance().user;
            user.SetMusic(!user.music);
            // The icon follows the value read back after the setter, not the value asked for.
            SetIcon(buttonMusic, user.music ? "music@2x" : "musicOff@2x");
        });
    if (buttonSound)
        buttonSound->AddListener([this] {
            User& user = *App::Instance().user;
            user.SetSound(!user.sound);
            SetIcon(buttonSound, user.sound ? "sound@2x" : "soundOff@2x");
        });
    if (buttonExit)
        buttonExit->AddListener(
            [] { PopupsManager::ShowPopup(PopupsManager::Type::PopupExitGame); });
}

}  // namespace twinsight
