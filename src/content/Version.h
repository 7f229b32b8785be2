#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace twinsight {

// The lowest application version allowed to run, per platform, from the
// configuration key "version"; an older build is sent to the store.
class Version {
  public:
    Version() = default;
    explicit Version(const nlohmann::json& data);

    // `ios` on iOS, `android` on every other platform.
    std::string GetVersion() const;

    std::string ios = "1.0.0";
    std::string android = "1.0.0";
};

}  // namespace twinsight
