#include "store/PurchaseGrants.h"

#include <memory>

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

// Counts the writes of one grant; once the grant has issued all of them
// (Seal) and every one has answered, the purchase is acknowledged. The
// profile writes store whole values, so a write that failed is carried by
// the next write of the same field: the grant is acknowledged either way.
class GrantWrites : public std::enable_shared_from_this<GrantWrites> {
  public:
    explicit GrantWrites(PurchaseService::Product product) : product_(std::move(product)) {}

    User::OnComplete Slot() {
        ++open_;
        return [self = shared_from_this()](bool status) {
            if (!status) Log::Warn("purchase grant: a profile write failed");
            --self->open_;
            self->Finish();
        };
    }
    void Seal() {
        sealed_ = true;
        Finish();
    }

  private:
    void Finish() {
        if (!sealed_ || open_ > 0 || done_) return;
        done_ = true;
        if (App::Exists() && App::Instance().purchaseManager)
            App::Instance().purchaseManager->Acknowledge(product_);
    }

    PurchaseService::Product product_;
    int open_ = 0;
    bool sealed_ = false;
    bool done_ = false;
};

void GrantCoins(User& user, GrantWrites& writes, Products which, int amount,
                const PurchaseGrants::OnCoins& onCoins) {
    StandardEvents::ItemAcquired(true, "store", amount, "coins");
    user.AddCoins(amount, writes.Slot());
    if (onCoins) onCoins(which, amount);
}

void GrantShop(User& user, GrantWrites& writes, const PurchaseService::Product& product,
               const PurchaseGrants::OnCoins& onCoins) {
    App& app = App::Instance();
    const Products which = Utils::ParseEnum(product.definitionId, Products::none);
    switch (which) {
        case Products::coins_200:
            GrantCoins(user, writes, which, 200, onCoins);
            break;
        case Products::coins_1500:
            GrantCoins(user, writes, which, 1500, onCoins);
            break;
        case Products::coins_8000:
            GrantCoins(user, writes, which, 8000, onCoins);
            break;
        case Products::coins_3000:
        case Products::coins_20000: {
            const ShopData pack =
                which == Products::coins_3000 ? app.config->shop.beginner : app.config->shop.super;
            if (pack.coins != 0) GrantCoins(user, writes, which, pack.coins, onCoins);
            if (pack.live != 0)
                user.AddImmortalityTime(static_cast<std::int64_t>(pack.live) * 3600, writes.Slot());
            const std::pair<Boosters::Type, int> boosters[] = {
                {Boosters::Type::hint, pack.hint},
                {Boosters::Type::radar, pack.radar},
                {Boosters::Type::frozen, pack.frozen}};
            for (const auto& [type, amount] : boosters) {
                if (amount == 0) continue;
                StandardEvents::ItemAcquired(true, "store", amount, Utils::EnumToString(type));
                user.AddBoosters({{type, amount}}, writes.Slot());
            }
            break;
        }
        case Products::removeAds1:
        case Products::removeAds2:
            user.SetAdsRemoved(writes.Slot());
            Adverts::AdsRemoved();
            break;
        default:
            break;
    }
}

void GrantUniqueOffer(User& user, GrantWrites& writes) {
    const Promo1::Prize& prize = App::Instance().config->promo1.prize;
    // Always all three steps, also for amounts of 0.
    user.AddCoins(prize.coins, writes.Slot());
    user.AddImmortalityTime(static_cast<std::int64_t>(prize.lives) * 3600, writes.Slot());
    user.AddBoosters({{Boosters::Type::hint, prize.hint},
                      {Boosters::Type::radar, prize.radar},
                      {Boosters::Type::frozen, prize.frozen}},
                     writes.Slot());
}

void GrantAdsOffer(User& user, GrantWrites& writes) {
    user.AddCoins(App::Instance().config->advOfferPrize, writes.Slot());
    user.SetAdsRemoved(writes.Slot());
    Adverts::AdsRemoved();
}

}  // namespace

void PurchaseGrants::Grant(const PurchaseService::Product& product, const std::string& origin,
                           const OnCoins& onCoins) {
    App& app = App::Instance();
    PurchaseManager& manager = *app.purchaseManager;
    manager.DeferAcknowledgement();
    std::string seller = origin;
    if (seller.empty()) seller = product.definitionId == "promo1" ? kUniqueOffer : kShop;

    manager.LogPurchaseAnalytics(product, seller == kAdsOffer);
    if (seller == kShop) {
        StandardEvents::Transaction("store", static_cast<float>(product.localizedPrice),
                                    product.storeSpecificId);
    }
    auto writes = std::make_shared<GrantWrites>(product);
    if (seller == kUniqueOffer) {
        GrantUniqueOffer(*app.user, *writes);
    } else if (seller == kAdsOffer) {
        GrantAdsOffer(*app.user, *writes);
    } else {
        GrantShop(*app.user, *writes, product, onCoins);
    }
    manager.SavePurchaseRecord(product);
    writes->Seal();
}

void PurchaseGrants::DeliverPending() {
    App& app = App::Instance();
    if (!app.purchaseManager) return;
    app.purchaseManager->DeliverPending([](const PurchaseService::Product& product) {
        Log::Info("granting a purchase paid for earlier: " + product.definitionId);
        Grant(product, product.origin);
    });
}

}  // namespace twinsight
