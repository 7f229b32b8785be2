/*
 * Reads three floats from JSON, passing each field's current value as the fallback for its own
 * key.
 */
#include "content/DifDelta.h"

#include "content/ConfigValue.h"

namespace twinsight {

DifDelta::DifDelta(const nlohmann::json& data) {
    easy = ConfigValue::Float(data, "easy", easy);
    medium = ConfigValue::Float(data, "medium", medium);
    hard = ConfigValue::Float(data, "hard", hard);
}

}  // namespace twinsight
