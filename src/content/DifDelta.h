#pragma once

#include <nlohmann/json.hpp>

namespace twinsight {

// Per-difficulty deltas from the configuration key "game/common/difDelta".
// Loaded and kept for the operators' tuning; the game does not read them.
class DifDelta {
  public:
    DifDelta() = default;
    explicit DifDelta(const nlohmann::json& data);

    float easy = 1;
    float medium = 1;
    float hard = 1;
};

}  // namespace twinsight
