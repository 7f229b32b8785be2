/*
 * Fills a fixed set of rows with the match's participants and keeps the visible ones spaced evenly
 * around the board's centre. The leaderboard event starts a routine that rebuilds the rows at the
 * end of the frame. The rows choose their own sibling order, and Update turns that order into
 * positions every frame, so a change of rank needs no message to the board.
 */
#include "play/GameLeaderboard.h"

#include "core/App.h"
#include "core/EventsManager.h"
#include "match/GameOpponent.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/JsonProps.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "play/GameLeaderboardCell.h"

namespace twinsight {

TS_REGISTER_COMPONENT(GameLeaderboard)

void GameLeaderboard::Bind(FieldBinder& binder) {
    binder.BindList("users", users);
}

bool GameLeaderboard::Configure(const nlohmann::json& properties, std::string& error) {
    return JsonProps::Vector2(properties, "step", step, error);
}

void GameLeaderboard::OnEnable() {
    subscriptions_.emplace_back(*App::Instance().eventsManager, EventsManager::UPDATE_LEADERBOARD,
                                this, &GameLeaderboard::OnUpdateLeaderboard);
}

void GameLeaderboard::OnDisable() {
    subscriptions_.clear();
}

void GameLeaderboard::OnUpdateLeaderboard() {
    StartRoutine(RebuildAtEndOfFrame());
}

Routine GameLeaderboard::RebuildAtEndOfFrame() {
    // Waiting lets the rest of this frame's work finish, so Rebuild reads the participants as they
    // stand afterwards.
    co_await WaitEndOfFrame();
    Rebuild();
}

void GameLeaderboard::Rebuild() {
    // Rows beyond the number of participants stay hidden after this.
    for (GameLeaderboardCell* row : users) row->GetView()->SetActive(false);
    const auto participants = App::Instance().gameOpponents;
    for (std::size_t k = 0; k < participants.size() && k < users.size(); ++k) {
        // Bound before it is shown, so the player's row listens from the
        // first rebuild on.
        users[k]->Init(participants[k]);
        users[k]->GetView()->SetActive(true);
    }
    // A second pass, so that places and sibling order are settled once all the rows in use are
    // bound and shown.
    for (std::size_t k = 0; k < participants.size() && k < users.size(); ++k) users[k]->UpdateRow();
}

void GameLeaderboard::Update() {
    // Rows stand in sibling order (their ranking), centred on the board.
    View* board = GetView();
    int shown = 0;
    for (std::size_t i = 0; i < board->ChildCount(); ++i)
        if (board->Child(i)->ActiveSelf() && board->Child(i)->GetComponent<GameLeaderboardCell>())
            ++shown;
    int index = 0;
    for (std::size_t i = 0; i < board->ChildCount(); ++i) {
        View* row = board->Child(i);
        if (!row->ActiveSelf() || !row->GetComponent<GameLeaderboardCell>()) continue;
        // Three rows get offsets -1, 0 and 1, so a step of 230 puts them at -230, 0 and 230; two
        // rows stand at -115 and 115. The y step is negated, which gives earlier rows the larger
        // y.
        const float offset = static_cast<float>(index) - static_cast<float>(shown - 1) * 0.5f;
        row->Rect().localPosition.x = step.x * offset;
        row->Rect().localPosition.y = -step.y * offset;
        ++index;
    }
}

}  // namespace twinsight
