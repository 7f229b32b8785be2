/*
 * Shows the result of a won match and reports it to analytics, nearly all of it from Awake. That
 * silences the music, hides the stars and confetti, wires the way back to the map, then reads the
 * match's Game. The points are computed once and go both to the analytics sinks and to the label.
 * Stars, their sounds and the confetti are scheduled with staggered delays, so they play after
 * Awake has returned.
 */
#include "play/popups/PopupWinGame.h"

#include <algorithm>
#include <cmath>

#include "core/App.h"
#include "core/AudioManager.h"
#include "core/Localization.h"
#include "match/BotAI.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "match/MatchFlow.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "platform/services/AnalyticsSink.h"
#include "play/popups/MatchPopupText.h"
#include "profile/User.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupWinGame)

namespace {

void Play(AudioManager::Sounds sound, float volume) {
    App::Instance().audioManager->PlaySound(sound, volume);
}

// Picks the levels past 14 that get a named completion event, more thinly as the numbers grow: 15
// to 100 by fives, 110 to 150 by tens, 200 to 500 by fifties, then 600, 700 and 800. Level 105
// gives false, since 105 % 10 is 5.
bool Milestone(int id) {
    return (id >= 15 && id <= 100 && id % 5 == 0) || (id >= 101 && id <= 150 && id % 10 == 0) ||
           (id >= 151 && id <= 500 && id % 50 == 0) || (id >= 501 && id <= 800 && id % 100 == 0);
}

}  // namespace

void PopupWinGame::Bind(FieldBinder& binder) {
    binder.Bind("star1", star1);
    binder.Bind("star2", star2);
    binder.Bind("star3", star3);
    binder.Bind("continueButton", continueButton);
    binder.Bind("levelLabel", levelLabel);
    binder.Bind("coupeLabel", coupeLabel);
    binder.Bind("pointsLabel", pointsLabel);
    binder.Bind("conffeti_1", conffeti_1);
    binder.Bind("conffeti_2", conffeti_2);
}

// Under the default rounding mode 2.5 gives 2, 1.5 gives 2 and 0.5 gives 0; 4.2 rounds to 4 and is
// clamped to 3.
int PopupWinGame::StarsShown(double stars) {
    // Games whose later rounds outweigh the first score above 1000 points,
    // which would round to four or more stars and show none at all; the
    // best games show all three.
    return std::clamp(static_cast<int>(std::nearbyint(stars)), 0, 3);
}

void PopupWinGame::SendWinAnalytics(int id, int points) {
    AnalyticsSink& social = AnalyticsSink::Social();
    AnalyticsSink& cloud = AnalyticsSink::Cloud();
    if (id == 0) {
        social.LogEvent("tutorial_complete");
        social.LogEvent("fb_mobile_tutorial_completion",
                        {{"fb_content_id", 0}, {"fb_success", "1"}});
        cloud.LogEvent("tutorial_complete");
    } else if (id >= 1 && id <= 14) {
        const std::string name = "level_" + std::to_string(id) + "_complete";
        social.LogEvent(name);
        social.LogEvent("fb_mobile_level_achieved", {{"fb_level", id}});
        cloud.LogEvent(name);
    }
    // Levels 1 to 14 are named by the branch above and milestones begin at 15, so no level sends
    // its name twice. Level 17 matches neither and sends just level_up and the attribution event.
    if (Milestone(id)) {
        const std::string name = "level_" + std::to_string(id) + "_complete";
        social.LogEvent(name);
        cloud.LogEvent(name);
    }
    cloud.LogEvent("level_up", {{"level", id}});
    AnalyticsSink::Attribution().LogEvent(
        "af_level_achieved",
        {{"af_level", std::to_string(id)}, {"af_score", std::to_string(points)}});
}

void PopupWinGame::Awake() {
    MatchPopupText::StopMusic();
    Play(AudioManager::Sounds::level_completed_sound, 0.3f);
    for (View* star : {star1, star2, star3})
        if (star) star->Rect().localScale = {0, 0};
    for (View* confetti : {conffeti_1, conffeti_2})
        if (confetti) confetti->SetActive(false);
    MatchPopupText::Set(coupeLabel, "popup_win_game:message");
    MatchPopupText::ContinueToMap(continueButton);
    // The continue button is wired before this point, so it is set up even without a game; the
    // popup then shows no stars, points or confetti and reports nothing.
    const Game* game = MatchPopupText::MatchGame();
    if (!game) return;
    // The product is cut, not rounded: 0.8567 becomes 856.
    const int points = static_cast<int>(std::trunc(game->CalculatePoints() * 1000.0f));
    SendWinAnalytics(game->id, points);
    if (levelLabel) levelLabel->SetText(MatchPopupText::LevelLine("popup_win_game", game->id));
    if (pointsLabel) pointsLabel->SetText(std::to_string(points));
    MatchFlow::PauseBots(true);
    const int stars = StarsShown(game->CalculateStars());
    View* order[] = {star1, star2, star3};
    if (stars >= 1 && stars <= 3) {
        for (int i = 0; i < stars; ++i) {
            View* star = order[i];
            if (!star) continue;
            // The stars start at 0.3, 0.6 and 0.9 seconds; each sound follows 0.2 seconds later,
            // inside the half-second pop.
            const double delay = 0.3 * (i + 1);
            Tweens::Main().Scale(star, {1, 1}, 0.5).SetDelay(delay).SetEase(Ease::InOutBack);
            Tweens::Main().DelayedCall(star, delay + 0.2,
                                       [] { Play(AudioManager::Sounds::stars, 1.0f); });
        }
    }
    if (conffeti_2)
        Tweens::Main().DelayedCall(GetView(), 1.0, [this] { conffeti_2->SetActive(true); });
    if (conffeti_1)
        Tweens::Main().DelayedCall(GetView(), 1.3, [this] { conffeti_1->SetActive(true); });
}

}  // namespace twinsight
