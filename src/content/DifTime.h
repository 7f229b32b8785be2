#pragma once

#include <nlohmann/json.hpp>

#include "content/GameDifference.h"

namespace twinsight {

// Reference seconds a player may take to find a difference of each
// difficulty; scoring rewards finds faster than this. From the configuration
// key "game/common/difTime".
class DifTime {
  public:
    DifTime() = default;
    // Members "easy", "medium", "hard"; an absent or unusable member keeps
    // its built-in value.
    explicit DifTime(const nlohmann::json& data);

    // hard for Hard, medium for Meddium, easy for anything else.
    float GetTime(GameDifference::Difficulty difficulty) const;

    float easy = 8;
    float medium = 15;
    float hard = 20;
};

}  // namespace twinsight
