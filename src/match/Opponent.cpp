/*
 * Reads one bot slot from JSON, with difficulty defaulting to 0.
 */
#include "match/Opponent.h"

#include "core/Utils.h"

namespace twinsight {

Opponent::Opponent(const nlohmann::json& data)
    : difficulty(Utils::GetValueFloat(data, "difficulty", 0.0f)) {}

}  // namespace twinsight
