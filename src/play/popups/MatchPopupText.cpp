/*
 * Gives the match popups their shared captions, the current match's game and the way back to the
 * map, all without state of its own.
 */
#include "play/popups/MatchPopupText.h"

#include "core/App.h"
#include "core/AudioManager.h"
#include "core/Localization.h"
#include "match/GameOpponent.h"
#include "platform/engine/Button.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "ui/ScreenText.h"

namespace twinsight {

void MatchPopupText::Set(Text* label, const std::string& key) {
    if (label) label->SetText(ScreenText::Localized(key));
}

std::string MatchPopupText::LevelValue(int gameId, const std::string& tutorialKey) {
    return gameId == 0 ? ScreenText::Localized(tutorialKey) : std::to_string(gameId);
}

std::string MatchPopupText::LevelLine(const std::string& group, int gameId) {
    if (gameId == 0) return ScreenText::Localized(group + ":tutorial");
    // The localized text is the pattern and the number fills it, so word order is up to each
    // language.
    return Localization::Format(ScreenText::Localized(group + ":level"), {std::to_string(gameId)});
}

const Game* MatchPopupText::MatchGame() {
    const auto& participants = App::Instance().gameOpponents;
    // Null when there are no participants, the first entry is empty or it has no game, so callers
    // must check. The participant keeps ownership.
    return !participants.empty() && participants.front() ? participants.front()->game.get()
                                                         : nullptr;
}

void MatchPopupText::ContinueToMap(Button* button) {
    // A popup without this button is left as it is.
    if (!button) return;
    button->SetCaption(ScreenText::Localized("buttons:continue"));
    // The press hook plays the tap sound.
    button->AddListener([] { Scenes::Main().Load("Main"); });
}

void MatchPopupText::StopMusic() {
    App::Instance().audioManager->StopMusic();
}

}  // namespace twinsight
