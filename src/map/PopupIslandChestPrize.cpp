#include "map/PopupIslandChestPrize.h"

#include "content/Config.h"
#include "core/App.h"
#include "map/PrizeClaims.h"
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
    const std::string claim = PrizeClaims::IslandChest(range);
    if (!PrizeClaims::Begin(claim)) {
        Log::Info("island chest " + range + ": a claim is already under way");
        return;
    }
    const std::int32_t prize = app.config->islandChest.prize;
    // Marked collected only once the coins are stored, so a failed grant
    // stays collectable.
    // The coins and the chest they pay for are one claim of the ledger.
    const ProfileLedger::Claim paid("island chest prize");
    const ProfileLedger::Scope paying(paid);
    app.user->AddCoins(prize, [range, claim, paid](bool stored) {
        PrizeClaims::End(claim);
        App& now = App::Instance();
        if (!stored || !now.user) return;
        const ProfileLedger::Scope consuming(paid);
        now.user->SetIslandChestPrize(range, true, [range](bool written) {
            if (!written) Log::Warn("island chest " + range + ": the collection was not stored");
        });
    });
    StandardEvents::ItemAcquired(false, "island_chest", prize, "coins");
}

}  // namespace twinsight
