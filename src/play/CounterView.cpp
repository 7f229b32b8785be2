/*
 * Shows which round the player's game is in, out of how many, and marks the levels of that round.
 * Refresh does all the work from the current game state, both on the counter event and whenever
 * the view is enabled. Without a game it leaves the display as it was.
 */
#include "play/CounterView.h"

#include <algorithm>

#include "core/App.h"
#include "core/EventsManager.h"
#include "match/Game.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(CounterView)

void CounterView::Bind(FieldBinder& binder) {
    binder.Bind("roundLabel", roundLabel);
    binder.BindList("images", images);
}

void CounterView::OnEnable() {
    subscriptions_.emplace_back(*App::Instance().eventsManager, EventsManager::UPDATE_ROUND_COUNTER,
                                this, &CounterView::Refresh);
    // Events raised while the view was disabled were not heard, so it catches up here.
    Refresh();
}

void CounterView::OnDisable() {
    subscriptions_.clear();
}

void CounterView::Refresh() {
    App& app = App::Instance();
    const Game* game = app.GetMyGame();
    if (!game) return;
    const std::string word =
        app.localization ? ScreenText::Localized("game_counter_view:round") : "Round";
    // Each round sends one player home, so a match of n players left plays
    // at most n - 1 more rounds however many its game holds: two players
    // play "Round 1/1", not "1/2".
    const std::size_t left = app.gameOpponents.size();
    // With 3 rounds in the game, 4 players left in the first round give min(3, 0 + 4 - 1) = 3,
    // while 2 left in the second give min(3, 1 + 2 - 1) = 2. Counting at least two players keeps
    // the total from dropping below the round now being played.
    const std::size_t last =
        std::min<std::size_t>(game->rounds.size(), static_cast<std::size_t>(game->currentRound) +
                                                       std::max<std::size_t>(left, 2) - 1);
    if (roundLabel)
        roundLabel->SetText(word + " " + std::to_string(game->currentRound + 1) + "/" +
                            std::to_string(last));
    // Hidden first, so a round with fewer levels than the one before leaves no extra markers
    // showing.
    for (View* marker : images) marker->SetActive(false);
    const Round* round = game->GetCurrentRound();
    if (!round) return;
    for (std::size_t i = 0; i < round->levels.size() && i < images.size(); ++i) {
        images[i]->SetActive(true);
        if (auto* image = images[i]->GetComponent<Image>()) {
            image->color = static_cast<int>(i) == game->currentLevel ? Color{0, 0, 0, 0.5f}
                                                                     : Color{1, 1, 1, 1};
        }
    }
}

}  // namespace twinsight
