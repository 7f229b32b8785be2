#pragma once

#include <string>
#include <vector>

namespace twinsight {

// The localized texts of the map and its popups, read through the
// registry's localization (the key itself when there is none).
class MapText {
  public:
    static std::string Get(const std::string& key);
    // The text of `key` with its placeholders {0}, {1}, ... filled in order.
    static std::string Format(const std::string& key, const std::vector<std::string>& args);
};

}  // namespace twinsight
