#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace twinsight {

// Wait window after a failed game, from "game/default/failWait"; loaded and
// kept, not read by the game.
class FailWait {
  public:
    FailWait() = default;
    explicit FailWait(const nlohmann::json& data);

    std::int64_t start = 420;
    std::int64_t end = 840;
};

}  // namespace twinsight
