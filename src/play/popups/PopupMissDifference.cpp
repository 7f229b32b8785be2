/*
 * Covers the play screen for a short penalty and closes by itself. Init sets the captions and puts
 * the player's miss count into the text. Update takes the frame time off startTimerValue, shows
 * the whole seconds left and asks once for the removal.
 */
#include "play/popups/PopupMissDifference.h"

#include <algorithm>
#include <cmath>

#include "core/App.h"
#include "core/Localization.h"
#include "match/Game.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "play/popups/MatchPopupText.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupMissDifference)

void PopupMissDifference::Bind(FieldBinder& binder) {
    binder.Bind("headerLabel", headerLabel);
    binder.Bind("messageLabel", messageLabel);
    binder.Bind("timerLabel", timerLabel);
    binder.Bind("timerValue", timerValue);
}

void PopupMissDifference::Init(const nlohmann::json&) {
    MatchPopupText::Set(headerLabel, "popup_miss_difference:title");
    MatchPopupText::Set(timerLabel, "popup_miss_difference:timer");
    const Game* game = App::Instance().GetMyGame();
    const int misses = game ? game->statistics.miss_difference_count : 0;
    // The spoken-of number is the misses that brought the penalty.
    if (timerValue)
        timerValue->SetText(Localization::Format(
            ScreenText::Localized("popup_miss_difference:misses"), {std::to_string(misses)}));
}

void PopupMissDifference::Update() {
    startTimerValue -= static_cast<float>(GameTime::Main().DeltaTime());
    // Rounds down, so 5.98 shows 5 and anything under 1 shows 0: from 6.0 the closing starts after
    // just over five seconds, plus the half-second delay. The lower bound holds the display at 0
    // during that delay. The "00:0" prefix needs a single digit, so the start value must stay
    // below 10.
    const int s = std::max(0, static_cast<int>(std::floor(std::fmod(startTimerValue, 60.0f))));
    if (messageLabel) messageLabel->SetText("00:0" + std::to_string(s));
    if (s <= 0 && !closing_) {
        closing_ = true;
        PopupsManager::RemovePopup(GetView(), 0.5f);
    }
}

}  // namespace twinsight
