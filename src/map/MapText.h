#pragma once

#include <string>
#include <vector>

namespace twinsight {

// The formatted localized texts of the map and its popups.
class MapText {
  public:
    // The localized text of `key` (ScreenText::Localized) with its placeholders {0}, {1}, ...
    // filled in order.
    static std::string Format(const std::string& key, const std::vector<std::string>& args);
};

}  // namespace twinsight
