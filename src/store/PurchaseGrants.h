#pragma once

#include <functional>
#include <string>

#include "platform/services/PurchaseService.h"
#include "store/Products.h"

namespace twinsight {

// What a bought product gives and how it is granted, for each seller: the
// shop (coin packs, the beginner and super packs, the advert removal), the
// unique offer (the Promo1 bundle) and the ads offer (the advert removal
// with its coins). Each grant runs the purchase analytics before and the
// purchase record after, and stores what was bought together with the
// purchase's transaction in one profile write (User::GrantPurchase); the
// purchase manager acknowledges the purchase once that write has answered.
// A run that ends before the write leaves it pending and the next run grants
// it (DeliverPending); one that ends after the write and before the
// acknowledgement leaves it pending too, and the next run finds the
// transaction in the profile and only confirms it: granted once either way.
class PurchaseGrants {
  public:
    // The sellers, as kept with a pending purchase.
    static constexpr const char* kShop = "shop";
    static constexpr const char* kUniqueOffer = "unique_offer";
    static constexpr const char* kAdsOffer = "ads_offer";

    // Called with the coins of a coin grant (for the popup's coin flight).
    using OnCoins = std::function<void(Products product, int coins)>;

    // Grants a successful purchase the way `origin` sells it; a purchase
    // without an origin is granted by the seller of its product (promo1:
    // the unique offer, anything else: the shop). Call it from the purchase
    // callback (it defers the acknowledgement) or from DeliverPending.
    static void Grant(const PurchaseService::Product& product, const std::string& origin,
                      const OnCoins& onCoins = nullptr);
    // Grants every purchase an earlier run paid for and never granted.
    static void DeliverPending();
};

}  // namespace twinsight
