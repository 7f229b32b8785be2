#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace twinsight {

// The local roster of default avatars (image references) and names that a
// new profile draws from; the settings popup lists the avatars.
class DefaultJson {
  public:
    DefaultJson() = default;
    // "avatars" and "names" lists; entries that are not texts are skipped.
    explicit DefaultJson(const nlohmann::json& data);

    std::vector<std::string> avatars;
    std::vector<std::string> names;
};

}  // namespace twinsight
