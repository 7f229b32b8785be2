/*
 * Refreshes a row of dots from a level's state: the number of differences decides how many dots
 * are visible, and a difference's id, not its place in the list, picks the dot whose sprite is
 * updated.
 */
#include "play/GameLeaderboardCellDifferences.h"

#include "match/Level.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"

namespace twinsight {

TS_REGISTER_COMPONENT(GameLeaderboardCellDifferences)

void GameLeaderboardCellDifferences::Bind(FieldBinder& binder) {
    binder.BindList("differences", differences);
}

void GameLeaderboardCellDifferences::HideAll() {
    for (View* dot : differences) dot->SetActive(false);
}

void GameLeaderboardCellDifferences::Show(const Level& level) {
    for (std::size_t j = 0; j < differences.size(); ++j)
        differences[j]->SetActive(j < level.differences.size());
    for (const GameDifference& difference : level.differences) {
        // An id without a dot is skipped: with 5 dots, ids -1 and 5 change nothing.
        if (difference.id < 0 || static_cast<std::size_t>(difference.id) >= differences.size())
            continue;
        const char* wanted = difference.finded ? kDotActive : kDotInactive;
        auto* image = differences[difference.id]->GetComponent<Image>();
        if (image && image->sprite != wanted) image->SetSprite(wanted);
    }
}

}  // namespace twinsight
