/*
 * Looks the key's text up first, then fills its placeholders from the argument list.
 */
#include "map/MapText.h"

#include "core/Localization.h"
#include "ui/ScreenText.h"

namespace twinsight {

std::string MapText::Format(const std::string& key, const std::vector<std::string>& args) {
    return Localization::Format(ScreenText::Localized(key), args);
}

}  // namespace twinsight
