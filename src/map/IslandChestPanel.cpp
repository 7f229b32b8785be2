/*
 * Switches the chest between its in-progress and completed views and records a chest when its
 * range of games is finished. Refresh does both: it runs when the panel is enabled and on chest
 * and progress events, reads the player's next game and asks the config for the range around it.
 * Each view's button opens its own popup.
 */
#include "map/IslandChestPanel.h"

#include "content/Config.h"
#include "core/App.h"
#include "core/EventsManager.h"
#include "map/MapText.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "profile/User.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(IslandChestPanel)

void IslandChestPanel::Bind(FieldBinder& binder) {
    binder.Bind("InProgress", InProgress);
    binder.Bind("Completed", Completed);
    binder.Bind("InProgress_Top", InProgress_Top);
    binder.Bind("InProgress_Under", InProgress_Under);
    binder.Bind("Completed_Message", Completed_Message);
    binder.Bind("buttonPrize", buttonPrize);
    binder.Bind("buttonInProgress", buttonInProgress);
}

// The name is also the key under which Refresh looks up and records a chest, so 11 and 20 must go
// on giving "11-20" for recorded chests to be found again.
std::string IslandChestPanel::RangeName(std::int32_t start, std::int32_t end) {
    return std::to_string(start) + "-" + std::to_string(end);
}

void IslandChestPanel::OnEnable() {
    // The buttons are wired once for the panel's life, while the subscriptions below are made at
    // each enable and dropped at each disable.
    if (!wired_) {
        wired_ = true;
        if (buttonPrize)
            buttonPrize->AddListener(
                [] { PopupsManager::ShowPopup(PopupsManager::Type::PopupIslandChestPrize); });
        if (buttonInProgress)
            buttonInProgress->AddListener(
                [] { PopupsManager::ShowPopup(PopupsManager::Type::PopupIslandChest); });
    }
    App& app = App::Instance();
    if (app.eventsManager) {
        subscriptions_.emplace_back(*app.eventsManager, EventsManager::ON_UPDATE_ISLAND_CHEST, this,
                                    &IslandChestPanel::Refresh);
        // A won game stored after the map showed may finish a range of games.
        subscriptions_.emplace_back(*app.eventsManager, EventsManager::ON_UPDATE_PROGRESS, this,
                                    &IslandChestPanel::Refresh);
    }
    Refresh();
}

void IslandChestPanel::OnDisable() {
    subscriptions_.clear();
}

void IslandChestPanel::ShowCompleted(bool completed) {
    if (InProgress) InProgress->SetActive(!completed);
    if (Completed) Completed->SetActive(completed);
}

void IslandChestPanel::Refresh() {
    App& app = App::Instance();
    if (!app.user || !app.config) return;
    User& user = *app.user;
    const IslandChest& chests = app.config->islandChest;
    const std::int32_t a = user.GetLastNotPassedDefaultGame();
    const auto current = chests.GetCurrentRange(a);
    if (InProgress_Top) InProgress_Top->SetText(ScreenText::Localized("island_chest_panel:title"));
    if (InProgress_Under)
        InProgress_Under->SetText(
            MapText::Format("island_chest_panel:level", {std::to_string(current.second)}));
    if (Completed_Message) Completed_Message->SetText(ScreenText::Localized("buttons:open"));
    // Any prize still to collect keeps the open state up, even when the player is already well
    // into a later range.
    ShowCompleted(!user.island_chest_prize.GetPrizeToCollect().empty());
    // Suppose the config answers 21-30 for game 20 and 11-20 for game 19. At a = 20 the next game
    // lies before 21, so the chest "11-20" is due; at a = 21 this returns. The test for a <= 0
    // also keeps a - 1 from going negative.
    if (a <= 0 || a >= current.first) return;
    // The next game is the last of its range, so the range asked about moved
    // on: the chest of the range that holds a is earned now.
    const auto previous = chests.GetCurrentRange(a - 1);
    const std::string name = RangeName(previous.first, previous.second);
    // Refresh runs many times on the same game; a range already on record, collected or not, is
    // not recorded again.
    if (user.island_chest_prize.IfExist(name)) return;
    user.SetIslandChestPrize(name, false, nullptr);
    // The state set above was read before this chest was recorded, so it is switched here.
    ShowCompleted(true);
}

}  // namespace twinsight
