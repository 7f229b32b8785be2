#pragma once

#include <functional>
#include <string>

namespace twinsight {

class Component;
class GameLeaderboardCell;
class View;

// A copy of a participant's leaderboard row that a tutorial or picker popup
// lays over the live row, so the row stays lit above the popup's dark
// cover. The popup holds the copy; this finds the live row it stands for
// and lays it there, at first and again whenever the play screen takes
// another layout.
class LeaderboardRowCopy {
  public:
    // The shown leaderboard row of participant `uuid` that is not under
    // `owner` (the popup, whose own copies are rows too); null when none.
    static View* LiveRow(const std::string& uuid, const View& owner);
    // Lays `copy` over the live row of its participant, of the same size;
    // returns that row, or null (no participant, or no row shown).
    static View* Place(GameLeaderboardCell& copy, const View& owner);
    // Runs `then` (a routine of `owner`) once the live rows of the layout
    // the play screen just took are there to lay copies over.
    static void AfterRowsRebuilt(Component& owner, std::function<void()> then);
};

}  // namespace twinsight
