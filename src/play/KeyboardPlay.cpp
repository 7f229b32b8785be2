/*
 * Supplies two choices to KeyboardFocus: Escape opens the exit popup, and a button is refused
 * focus when its own view carries a GameLeaderboardCell.
 */
#include "play/KeyboardPlay.h"

#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "play/GameLeaderboardCell.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(KeyboardPlay)

void KeyboardPlay::OnEscapeOnScreen() {
    PopupsManager::ShowPopup(PopupsManager::Type::PopupExitGame);
}

bool KeyboardPlay::TakesFocus(const Button& button) const {
    return button.GetView()->GetComponent<GameLeaderboardCell>() == nullptr;
}

}  // namespace twinsight
