/*
 * Looks a map text up by its key, then fills any arguments into the found text.
 */
#include "map/MapText.h"

#include "core/Localization.h"

namespace twinsight {

std::string MapText::Get(const std::string& key) {
    return Localization::Text(key);
}

std::string MapText::Format(const std::string& key, const std::vector<std::string>& args) {
    return Localization::Format(Get(key), args);
}

}  // namespace twinsight
