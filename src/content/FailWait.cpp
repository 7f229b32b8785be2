/*
 * Reads both ends of the window from JSON, each keeping its built-in value as fallback.
 */
#include "content/FailWait.h"

#include "content/ConfigValue.h"

namespace twinsight {

FailWait::FailWait(const nlohmann::json& data) {
    start = ConfigValue::Int64(data, "start", start);
    end = ConfigValue::Int64(data, "end", end);
}

}  // namespace twinsight
