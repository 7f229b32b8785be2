/*
 * Measures the player's next game against the chest range it falls in.
 */
#include "map/PopupIslandChest.h"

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

TS_REGISTER_COMPONENT(PopupIslandChest)

void PopupIslandChest::Fill() {
    const App& app = App::Instance();
    if (!app.user || !app.config) return;
    const std::int32_t a = app.user->GetLastNotPassedDefaultGame();
    const auto [start, end] = app.config->islandChest.GetCurrentRange(a);
    if (title) title->SetText(ScreenText::Localized("popup_island_chest:title"));
    if (message)
        message->SetText(MapText::Format("popup_island_chest:message", {std::to_string(end)}));
    // A range of one game has no way through it: it shows as reached.
    const float through =
        end > start ? static_cast<float>(a - start) / static_cast<float>(end - start) : 1.0f;
    // For a range of 10 to 20 and next game 14 the bar stands at 4 / 10 = 0.4; the clamp holds a
    // game outside the range at the nearer end.
    if (progress) progress->SetValue(std::clamp(through, 0.0f, 1.0f));
    // The label counts games from zero, not from the range's start, so the same player reads
    // "14/20" beside a bar at 0.4.
    if (progressLabel) progressLabel->SetText(std::to_string(a) + "/" + std::to_string(end));
}

}  // namespace twinsight
