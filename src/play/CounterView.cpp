/*
 * Redraws the round text and the level markers from the current game, once when enabled and again
 * on each counter event. Nothing is remembered between redraws, so Refresh may be called at any
 * time.
 */
#include "play/CounterView.h"

#include "core/App.h"
#include "core/EventsManager.h"
#include "core/Localization.h"
#include "match/Game.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"

namespace twinsight {

void CounterView::Bind(FieldBinder& binder) {
    binder.Bind("roundLabel", roundLabel);
    binder.BindList("images", images);
}

void CounterView::OnEnable() {
    App::Instance().eventsManager->StartListening(EventsManager::UPDATE_ROUND_COUNTER,
                                                  EventListener::Of(this, &CounterView::Refresh));
    Refresh();
}

void CounterView::OnDisable() {
    App::Instance().eventsManager->StopListening(EventsManager::UPDATE_ROUND_COUNTER,
                                                 EventListener::Of(this, &CounterView::Refresh));
}

void CounterView::Refresh() {
    App& app = App::Instance();
    const Game* game = app.GetMyGame();
    // Without a game the label and markers stay as they were.
    if (!game) return;
    const std::string word =
        app.localization ? app.localization->GetValueForKey("game_counter_view:round") : "Round";
    // Rounds are counted from zero in the game: index 1 of 3 rounds shows "2/3".
    if (roundLabel)
        roundLabel->SetText(word + " " + std::to_string(game->currentRound + 1) + "/" +
                            std::to_string(game->rounds.size()));
    // All markers are hidden first, so those left over from a round with more levels do not stay
    // visible.
    for (View* marker : images) marker->SetActive(false);
    const Round* round = game->GetCurrentRound();
    if (!round) return;
    // Stops at the shorter list: 5 levels with 4 markers light 4, and 3 levels leave the fourth
    // hidden.
    for (std::size_t i = 0; i < round->levels.size() && i < images.size(); ++i) {
        images[i]->SetActive(true);
        if (auto* image = images[i]->GetComponent<Image>()) {
            // The current level's marker turns half-transparent black, and the others are reset to
            // white in case they were current before.
            image->color = static_cast<int>(i) == game->currentLevel ? Color{0, 0, 0, 0.5f}
                                                                     : Color{1, 1, 1, 1};
        }
    }
}

TS_REGISTER_COMPONENT(CounterView)

}  // namespace twinsight
