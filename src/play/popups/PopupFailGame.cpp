/*
 * Presents the lost match and updates the player's life timer. Awake stops the music, plays the
 * losing sound, sets the usual message and pauses the bots. Init may then swap the message; both
 * write coupeLabel, so Init has to come after Awake for its text to stand.
 */
#include "play/popups/PopupFailGame.h"

#include "core/App.h"
#include "core/AudioManager.h"
#include "match/Game.h"
#include "match/MatchFlow.h"
#include "match/Round.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "play/popups/MatchPopupText.h"
#include "profile/User.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupFailGame)

void PopupFailGame::Bind(FieldBinder& binder) {
    binder.Bind("continueButton", continueButton);
    binder.Bind("levelLabel", levelLabel);
    binder.Bind("coupeLabel", coupeLabel);
}

void PopupFailGame::Awake() {
    MatchPopupText::StopMusic();
    App::Instance().audioManager->PlaySound(AudioManager::Sounds::lose_sound, 1.0f);
    MatchPopupText::Set(coupeLabel, "popup_fail_game:message");
    MatchPopupText::ContinueToMap(continueButton);
    const Game* game = MatchPopupText::MatchGame();
    if (!game) return;
    if (levelLabel) levelLabel->SetText(MatchPopupText::LevelLine("popup_fail_game", game->id));
    User& user = *App::Instance().user;
    // Passes false at exactly 4 lives and true at any other count, such as 3.
    user.SetLastLoseLiveTime(user.lives != 4);
    MatchFlow::PauseBots(true);
}

void PopupFailGame::Init(const nlohmann::json& data) {
    // Stays -1 when neither source gives a count, which leaves the usual message. A whole number
    // in the data wins, even 0; a missing or non-integer value falls through to summing the
    // player's rounds.
    int finds = -1;
    if (data.is_object() && data.contains("finds") && data["finds"].is_number_integer()) {
        finds = data["finds"].get<int>();
    } else if (const Game* mine = App::Instance().GetMyGame()) {
        finds = 0;
        for (const Round& round : mine->rounds) finds += round.GetPassedDifferencesCount();
    }
    if (finds == 0) MatchPopupText::Set(coupeLabel, "popup_fail_game:message_none");
}

}  // namespace twinsight
