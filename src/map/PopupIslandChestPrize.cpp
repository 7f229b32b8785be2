#include "map/PopupIslandChestPrize.h"

#include "content/Config.h"
#include "core/App.h"
#include "platform/engine/Templates.h"
#include "platform/services/Log.h"
#include "profile/ProfileLedger.h"
#include "profile/User.h"
#include "stats/StandardEvents.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupIslandChestPrize)

std::int32_t PopupIslandChestPrize::Prize() const {
    const App& app = App::Instance();
    return app.config ? app.config->islandChest.prize : 0;
}

void PopupIslandChestPrize::Claim() {
    App& app = App::Instance();
    if (!app.user || !app.config) return;
    const std::string range = app.user->island_chest_prize.GetPrizeToCollect();
    if (range.empty()) {
        Log::Info("island chest: nothing to collect");
        return;
    }
    if (app.user->ClaimUnderWay(User::IslandChestClaim(range))) {
        Log::Info("island chest " + range + ": a claim is already under way");
        return;
    }
    const std::int32_t prize = app.config->islandChest.prize;
    // The coins and the chest they pay for are one claim of the ledger, and
    // one write, made only while the stored chest is earned and not
    // collected.
    const ProfileLedger::Claim paid("island chest prize");
    const ProfileLedger::Scope paying(paid);
    app.user->ClaimIslandChest(range, prize, [range, prize](bool stored) {
        if (stored)
            StandardEvents::ItemAcquired(false, "island_chest", prize, "coins");
        else
            Log::Info("island chest " + range + ": not paid");
    });
}

}  // namespace twinsight
