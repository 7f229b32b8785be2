/*
 * Reads a content variant from JSON, defaulting to handicap 0.
 */
#include "match/Set.h"

#include "core/Utils.h"

namespace twinsight {

Set::Set(const nlohmann::json& data)
    : handicap(Utils::GetValueFloat(data, "handicap", 0.0f)),
      id(Utils::GetValueString(data, "id", "")) {}

}  // namespace twinsight
