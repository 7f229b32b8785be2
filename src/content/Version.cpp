/*
 * Reads the per-platform versions, keeping "1.0.0" as the fallback, and picks one by the running
 * platform.
 */
#include "content/Version.h"

#include "content/ConfigValue.h"
#include "core/Utils.h"

namespace twinsight {

Version::Version(const nlohmann::json& data) {
    ios = ConfigValue::Text(data, "ios", ios);
    android = ConfigValue::Text(data, "android", android);
}

std::string Version::GetVersion() const {
    return Utils::IsIos() ? ios : android;
}

}  // namespace twinsight
