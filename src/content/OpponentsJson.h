#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "content/OpponentJson.h"

namespace twinsight {

// The local roster of bot opponents that match setup draws from.
class OpponentsJson {
  public:
    OpponentsJson() = default;
    // The "opponents" list; entries that are not objects are skipped.
    explicit OpponentsJson(const nlohmann::json& data);

    std::vector<OpponentJson> opponents;
};

}  // namespace twinsight
