#include "map/PopupStarChestPrize.h"

#include "content/Config.h"
#include "core/App.h"
#include "core/EventsManager.h"
#include "map/PrizeClaims.h"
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
    if (!PrizeClaims::Begin(PrizeClaims::kStarChest)) {
        Log::Info("star chest: a claim is already under way");
        return;
    }
    const std::int32_t prize = app.config->starChest.prize;
    const std::int32_t value = app.config->starChest.value;
    // The stars go only once the coins are stored: a failed grant leaves the
    // chest full and collectable.
    // The coins and the stars they pay for are one claim of the ledger.
    const ProfileLedger::Claim claim("star chest prize");
    const ProfileLedger::Scope paying(claim);
    app.user->AddCoins(prize, [value, claim](bool stored) {
        PrizeClaims::End(PrizeClaims::kStarChest);
        App& now = App::Instance();
        if (!stored || !now.user) return;
        const ProfileLedger::Scope consuming(claim);
        now.user->RemoveFromStarChestProgress(value, [](bool removed) {
            if (!removed) Log::Warn("star chest: the opened chest's stars were not stored");
        });
        now.user->IncrementStarChestOpenedProgress();
    });
    StandardEvents::ItemAcquired(false, "star_chest", prize, "coins");
    if (app.eventsManager) app.eventsManager->TriggerEvent(EventsManager::CHECK_FOR_POPUPS);
    if (!app.user->isAdsRemoved)
        Tweens::Main().DelayedCall(GetView(), kAdvertDelay, [] { StarChestAdvert::Show(); });
}

}  // namespace twinsight
