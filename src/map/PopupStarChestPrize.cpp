#include "map/PopupStarChestPrize.h"

#include "content/Config.h"
#include "core/App.h"
#include "core/EventsManager.h"
#include "map/StarChestAdvert.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Tweens.h"
#include "platform/services/Log.h"
#include "profile/ProfileLedger.h"
#include "profile/User.h"
#include "stats/StandardEvents.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupStarChestPrize)

std::int32_t PopupStarChestPrize::Prize() const {
    const App& app = App::Instance();
    return app.config ? app.config->starChest.prize : 0;
}

void PopupStarChestPrize::Claim() {
    App& app = App::Instance();
    if (!app.user || !app.config) return;
    if (app.user->ClaimUnderWay(User::kStarChestClaim)) {
        Log::Info("star chest: a claim is already under way");
        return;
    }
    const std::int32_t prize = app.config->starChest.prize;
    // The coins and the stars they cost are one claim of the ledger and go
    // in one write, only while the stored chest is full: a failed claim
    // leaves the chest collectable, and a chest another popup or device
    // took is not paid again.
    const ProfileLedger::Claim paid("star chest prize");
    const ProfileLedger::Scope paying(paid);
    app.user->ClaimStarChest(prize, app.config->starChest.value, [prize](bool stored) {
        if (stored)
            StandardEvents::ItemAcquired(false, "star_chest", prize, "coins");
        else
            Log::Info("star chest: not paid");
    });
    if (app.eventsManager) app.eventsManager->TriggerEvent(EventsManager::CHECK_FOR_POPUPS);
    if (!app.user->isAdsRemoved)
        Tweens::Main().DelayedCall(GetView(), kAdvertDelay, [] { StarChestAdvert::Show(); });
}

}  // namespace twinsight
