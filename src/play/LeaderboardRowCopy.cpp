/*
 * Finds a participant's leaderboard row on screen by uuid and lays a copy over it, matching size
 * and place; AfterRowsRebuilt holds a callback back until the rows of a new layout can be found.
 */
#include "play/LeaderboardRowCopy.h"

#include "match/GameOpponent.h"
#include "platform/engine/Component.h"
#include "platform/engine/View.h"
#include "play/GameLeaderboardCell.h"
#include "ui/ActiveTags.h"

namespace twinsight {

View* LeaderboardRowCopy::LiveRow(const std::string& uuid, const View& owner) {
    for (View* row : ActiveTags::FindAll(GameLeaderboardCell::kTag)) {
        // Without this test a copy could be matched with itself.
        if (row->IsInside(&owner)) continue;
        auto* cell = row->GetComponent<GameLeaderboardCell>();
        if (cell && cell->user && cell->user->uuid == uuid) return row;
    }
    return nullptr;
}

View* LeaderboardRowCopy::Place(GameLeaderboardCell& copy, const View& owner) {
    if (!copy.user) return nullptr;
    View* row = LiveRow(copy.user->uuid, owner);
    if (!row) return nullptr;
    View* view = copy.GetView();
    // Anchors joined at one point keep the size independent of the parent's.
    view->Rect().anchorMin = view->Rect().anchorMax = {0.5f, 0.5f};
    view->Rect().SetSize(row->Size());
    view->SetWorldPosition(row->WorldPosition());
    return row;
}

void LeaderboardRowCopy::AfterRowsRebuilt(Component& owner, std::function<void()> then) {
    // `then` goes in as a parameter, not a capture: the coroutine keeps its parameters alive
    // across the waits, while the lambda object is gone after this call.
    owner.StartRoutine([](std::function<void()> run) -> Routine {
        // The live rows of the new layout are rebuilt at the end of the next
        // frame and laid out after it.
        co_await NextFrame();
        co_await NextFrame();
        run();
    }(std::move(then)));
}

}  // namespace twinsight
