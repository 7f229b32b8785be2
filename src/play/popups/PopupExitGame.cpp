/*
 * Asks the player to confirm leaving the match and acts on the answer. Awake sets the captions and
 * connects both buttons. No just closes the popup, while Yes reports the quit, closes the popup,
 * stores a lost outcome and opens PopupFailGame.
 */
#include "play/popups/PopupExitGame.h"

#include "core/App.h"
#include "core/ScenesBridge.h"
#include "match/Game.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/services/AnalyticsSink.h"
#include "play/popups/MatchPopupText.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupExitGame)

void PopupExitGame::Bind(FieldBinder& binder) {
    binder.Bind("headerLabel", headerLabel);
    binder.Bind("messageLabel", messageLabel);
    binder.Bind("buttonYesLabel", buttonYesLabel);
    binder.Bind("buttonNoLabel", buttonNoLabel);
    binder.Bind("buttonYes", buttonYes);
    binder.Bind("buttonNo", buttonNo);
}

void PopupExitGame::Awake() {
    MatchPopupText::Set(headerLabel, "popup_exit_game:title");
    MatchPopupText::Set(messageLabel, "popup_exit_game:message");
    MatchPopupText::Set(buttonYesLabel, "buttons:yes");
    MatchPopupText::Set(buttonNoLabel, "buttons:no");
    if (buttonYes) buttonYes->AddListener([this] { OnPressYes(); });
    if (buttonNo) buttonNo->AddListener([this] { OnPressNo(); });
}

void PopupExitGame::OnPressNo() {
    PopupsManager::RemovePopup(GetView());
}

void PopupExitGame::OnPressYes() {
    // Only the reporting needs the player's game; the steps after it run without one too. The 1
    // goes into both statistics calls, where PopupMissDifferenceFinal passes 3.
    if (const Game* game = App::Instance().GetMyGame()) {
        game->SendStatistics(0, 1);
        game->SendCurrentRoundStatistics(1);
        AnalyticsSink::Standard().LogEvent("level_quit", {{"game", game->id}});
    }
    PopupsManager::RemovePopup(GetView());
    // The outcome is stored before the fail popup is asked for, so it is already in place when
    // that popup appears.
    ScenesBridge::Main().StoreOutcome(false);
    PopupsManager::ShowPopup(PopupsManager::Type::PopupFailGame);
}

}  // namespace twinsight
