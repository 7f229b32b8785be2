#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "profile/GameProgress.h"

namespace twinsight {

// The results of every passed game of the default progression, as stored
// under "progress" / "default". The next game to play follows from it.
class DefaultProgress {
  public:
    DefaultProgress() = default;
    // From the stored "default" object: each child that is an object becomes
    // a GameProgress; other children are skipped. Anything but an object
    // gives no games.
    explicit DefaultProgress(const nlohmann::json& data);

    // The largest passed game id plus 1, or 0 when no game was passed.
    std::int32_t NextGame() const;

    std::vector<GameProgress> games;
};

}  // namespace twinsight
