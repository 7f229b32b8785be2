/*
 * Takes a text key from the template's properties and, on waking, puts its localized text into the
 * Text beside it, so the key has to be configured before Awake runs.
 */
#include "ui/LocalizedLabel.h"

#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(LocalizedLabel)

bool LocalizedLabel::Configure(const nlohmann::json& properties, std::string& error) {
    auto it = properties.find("key");
    // A missing key and one that is not a string both fail, with the reason left in error.
    if (it == properties.end() || !it->is_string()) {
        error = "LocalizedLabel needs a text \"key\"";
        return false;
    }
    key = it->get<std::string>();
    return true;
}

void LocalizedLabel::Awake() {
    ScreenText::Set(GetView()->GetComponent<Text>(), ScreenText::Localized(key));
}

}  // namespace twinsight
