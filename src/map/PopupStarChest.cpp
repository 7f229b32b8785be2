/*
 * Fills the star chest's information popup from the profile's stars and the configured chest size,
 * leaving its texts untouched while either the user or the config is absent.
 */
#include "map/PopupStarChest.h"

#include <algorithm>

#include "content/Config.h"
#include "core/App.h"
#include "map/MapText.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "profile/User.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupStarChest)

void PopupStarChest::Fill() {
    const App& app = App::Instance();
    if (!app.user || !app.config) return;
    const std::int32_t value = app.config->starChest.value;
    const std::int32_t stars = std::max(app.user->star_chest, 0);
    if (title) title->SetText(ScreenText::Localized("popup_star_chest:title"));
    if (message)
        message->SetText(MapText::Format("popup_star_chest:message", {std::to_string(value)}));
    // The bar is capped but the label is not: 30 stars of 20 give a full bar and "30/20". A size
    // of zero or less gives an empty bar instead of a division.
    if (progress)
        progress->SetValue(value > 0 ? std::min(1.0f, static_cast<float>(stars) / value) : 0.0f);
    if (progressLabel) progressLabel->SetText(std::to_string(stars) + "/" + std::to_string(value));
}

}  // namespace twinsight
