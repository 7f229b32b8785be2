/*
 * Turns a paid purchase into a profile grant: the seller decides which builder fills the
 * User::Grant, and one profile write stores it with the transaction. Analytics go out before that
 * write and the purchase record after it is issued, while the acknowledgement waits for its
 * answer. Purchases left over from an earlier run take the same path, handed in by the purchase
 * manager.
 */
#include "store/PurchaseGrants.h"

#include "content/Config.h"
#include "core/App.h"
#include "core/Utils.h"
#include "platform/services/Log.h"
#include "profile/User.h"
#include "stats/StandardEvents.h"
#include "store/Adverts.h"
#include "store/PurchaseManager.h"

namespace twinsight {

namespace {

using Grant = User::Grant;

// Sets the coins instead of adding to them, so a grant can take one call. The callback runs at
// once, before the profile write has been issued.
void GrantCoins(Grant& grant, Products which, int amount, const PurchaseGrants::OnCoins& onCoins) {
    StandardEvents::ItemAcquired(true, "store", amount, "coins");
    grant.coins = amount;
    if (onCoins) onCoins(which, amount);
}

// An id that does not parse becomes none and ends in the default case: the grant stays empty, yet
// the caller still writes it with its transaction.
Grant ShopGrant(const PurchaseService::Product& product, const PurchaseGrants::OnCoins& onCoins) {
    App& app = App::Instance();
    Grant grant;
    const Products which = Utils::ParseEnum(product.definitionId, Products::none);
    switch (which) {
        case Products::coins_200:
            GrantCoins(grant, which, 200, onCoins);
            break;
        case Products::coins_1500:
            GrantCoins(grant, which, 1500, onCoins);
            break;
        case Products::coins_8000:
            GrantCoins(grant, which, 8000, onCoins);
            break;
        case Products::coins_3000:
        case Products::coins_20000: {
            // These two packs take their contents from the configuration, coins included, not from
            // the number in the product's name. A part configured as 0 is left out, with no event
            // and no callback.
            const ShopData pack =
                which == Products::coins_3000 ? app.config->shop.beginner : app.config->shop.super;
            if (pack.coins != 0) GrantCoins(grant, which, pack.coins, onCoins);
            // The configured value counts hours: 2 gives 7200 seconds. The cast comes first so
            // that the product is computed in 64 bits.
            if (pack.live != 0)
                grant.immortalitySeconds = static_cast<std::int64_t>(pack.live) * 3600;
            const std::pair<Boosters::Type, int> boosters[] = {
                {Boosters::Type::hint, pack.hint},
                {Boosters::Type::radar, pack.radar},
                {Boosters::Type::frozen, pack.frozen}};
            for (const auto& [type, amount] : boosters) {
                if (amount == 0) continue;
                StandardEvents::ItemAcquired(true, "store", amount, Utils::EnumToString(type));
                grant.boosters.push_back({type, amount});
            }
            break;
        }
        case Products::removeAds1:
        case Products::removeAds2:
            grant.removeAds = true;
            break;
        default:
            break;
    }
    return grant;
}

// Sends no item events and takes no coin callback, unlike the shop's grant.
Grant UniqueOfferGrant() {
    const Promo1::Prize& prize = App::Instance().config->promo1.prize;
    // Always all three parts, also for amounts of 0.
    Grant grant;
    grant.coins = prize.coins;
    grant.immortalitySeconds = static_cast<std::int64_t>(prize.lives) * 3600;
    grant.boosters = {{Boosters::Type::hint, prize.hint},
                      {Boosters::Type::radar, prize.radar},
                      {Boosters::Type::frozen, prize.frozen}};
    return grant;
}

Grant AdsOfferGrant() {
    Grant grant;
    grant.coins = App::Instance().config->advOfferPrize;
    grant.removeAds = true;
    return grant;
}

}  // namespace

void PurchaseGrants::Grant(const PurchaseService::Product& product, const std::string& origin,
                           const OnCoins& onCoins) {
    App& app = App::Instance();
    PurchaseManager& manager = *app.purchaseManager;
    // Must come before the purchase callback returns: the manager then checks for the deferral,
    // and without it would confirm the purchase before the profile write has answered.
    manager.DeferAcknowledgement();
    std::string seller = origin;
    if (seller.empty()) seller = product.definitionId == "promo1" ? kUniqueOffer : kShop;

    manager.LogPurchaseAnalytics(product, seller == kAdsOffer);
    if (seller == kShop) {
        StandardEvents::Transaction("store", static_cast<float>(product.localizedPrice),
                                    product.storeSpecificId);
    }
    // The type is written User::Grant because plain Grant names this function here. An origin that
    // matches neither offer gets the shop's grant.
    const User::Grant grant = seller == kUniqueOffer ? UniqueOfferGrant()
                              : seller == kAdsOffer  ? AdsOfferGrant()
                                                     : ShopGrant(product, onCoins);
    // Interstitials stop at once, not only when the write has answered.
    if (grant.removeAds) Adverts::AdsRemoved();
    // One write carries the grant and the purchase's transaction: once it
    // is stored the purchase is acknowledged. A failed write leaves it
    // pending for the next start, where the stored transaction tells
    // whether it still needs granting.
    app.user->GrantPurchase(product.transactionId, grant, [product](bool status) {
        // The answer can arrive when the app or its manager is gone, hence the checks and the
        // product captured by value.
        if (!status || !App::Exists() || !App::Instance().purchaseManager) return;
        App::Instance().purchaseManager->Acknowledge(product);
    });
    // Does not wait for the write's answer.
    manager.SavePurchaseRecord(product);
}

void PurchaseGrants::DeliverPending() {
    App& app = App::Instance();
    if (!app.purchaseManager) return;
    // The manager hands over one purchase at a time and the next after the acknowledgement of the
    // last. No coin callback is passed, so these grants reach the profile without a popup's coin
    // flight.
    app.purchaseManager->DeliverPending([](const PurchaseService::Product& product) {
        Log::Info("granting a purchase paid for earlier: " + product.definitionId);
        Grant(product, product.origin);
    });
}

}  // namespace twinsight
