/*
 * Shows how full the star chest is and opens the matching popup when pressed: the prize popup for
 * a full chest, the information popup otherwise. Enabling the panel wires the buttons, subscribes
 * to the star chest event and draws the current state; each event then runs Refresh again.
 * Disabling it drops the subscriptions, while the button listeners stay.
 */
#include "map/StarChestPanel.h"

#include <algorithm>

#include "content/Config.h"
#include "core/App.h"
#include "core/EventsManager.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "profile/User.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(StarChestPanel)

void StarChestPanel::Bind(FieldBinder& binder) {
    binder.Bind("InProgress", InProgress);
    binder.Bind("Completed", Completed);
    binder.Bind("InProgress_Title", InProgress_Title);
    binder.Bind("progress", progress);
    binder.Bind("InProgress_Percent", InProgress_Percent);
    binder.Bind("Completed_Message", Completed_Message);
    binder.Bind("buttonPrize", buttonPrize);
    binder.Bind("buttonInProgress", buttonInProgress);
}

void StarChestPanel::OnEnable() {
    // OnEnable can run many times for one panel, and without this flag each run would add another
    // listener, so one press would open several popups.
    if (!wired_) {
        wired_ = true;
        if (buttonPrize)
            buttonPrize->AddListener(
                [] { PopupsManager::ShowPopup(PopupsManager::Type::PopupStarChestPrize); });
        if (buttonInProgress)
            buttonInProgress->AddListener(
                [] { PopupsManager::ShowPopup(PopupsManager::Type::PopupStarChest); });
    }
    App& app = App::Instance();
    if (app.eventsManager)
        subscriptions_.emplace_back(*app.eventsManager, EventsManager::ON_UPDATE_STAR_CHEST, this,
                                    &StarChestPanel::Refresh);
    // Stars may have changed while the panel was disabled and not listening, so the state is drawn
    // at once without waiting for an event.
    Refresh();
}

void StarChestPanel::OnDisable() {
    subscriptions_.clear();
}

void StarChestPanel::Refresh() {
    const App& app = App::Instance();
    if (!app.user || !app.config) return;
    std::int32_t stars = app.user->star_chest;
    if (stars < 0) {
        Log::Warn("map: the star chest holds " + std::to_string(stars) + " stars; shown as 0");
        stars = 0;
    }
    const std::int32_t value = app.config->starChest.value;
    // A chest without a size cannot fill.
    const float x = value > 0 ? static_cast<float>(stars) / static_cast<float>(value) : 0.0f;
    // With a size of 20, 15 stars give 0.75 and the progress view, while 20 or more show the
    // completed view. Exactly one of the two views is active.
    const bool full = x >= 1.0f;
    if (InProgress) InProgress->SetActive(!full);
    if (Completed) Completed->SetActive(full);
    if (InProgress_Title)
        InProgress_Title->SetText(ScreenText::Localized("star_chest_panel:title"));
    if (Completed_Message) Completed_Message->SetText(ScreenText::Localized("buttons:open"));
    // Surplus stars push x above 1, so the bar is capped; the label below keeps the real count,
    // such as "25/20".
    if (progress) progress->SetValue(std::min(x, 1.0f));
    if (InProgress_Percent)
        InProgress_Percent->SetText(std::to_string(stars) + "/" + std::to_string(value));
}

}  // namespace twinsight
