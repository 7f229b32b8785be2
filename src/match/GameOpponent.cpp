// The registry's lookups over the participants of the running match. The
// registry sits below the match records and declares them without knowing
// the participant's shape; they are defined here, where it is known.
#include "match/GameOpponent.h"

#include "core/App.h"
#include "profile/User.h"

namespace twinsight {

Game* App::GetMyGame() const {
    const GameOpponent* me = FindOpponent(user->uuid);
    return me != nullptr ? me->game.get() : nullptr;
}

GameOpponent* App::FindOpponent(const std::string& uuid) const {
    for (const auto& opponent : gameOpponents) {
        if (opponent && opponent->uuid == uuid) return opponent.get();
    }
    return nullptr;
}

}  // namespace twinsight
