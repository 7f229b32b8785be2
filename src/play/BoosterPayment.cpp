/*
 * Charges for one booster in a fixed order: connection, stock, coins, shop. Each later step runs
 * in the callback of the one before, so a caller must not count on having its answer when Pay
 * returns, nor on it coming later. Coin payments are recorded before the caller is told, while
 * stock payments are logged as an analytics event.
 */
#include "play/BoosterPayment.h"

#include "content/BoosterPrice.h"
#include "content/Config.h"
#include "core/App.h"
#include "core/Utils.h"
#include "match/Game.h"
#include "platform/engine/Scenes.h"
#include "platform/services/AnalyticsSink.h"
#include "profile/User.h"
#include "stats/StatisticsManager.h"
#include "ui/PopupsManager.h"

namespace twinsight {

void BoosterPayment::Pay(Boosters::Type type, std::function<void(std::int32_t)> paid,
                         std::function<void()> unpaid) {
    // The profile operations refuse without a connection and answer nothing:
    // asked here, so the caller hears that nothing was paid.
    if (!Utils::IsHasInternet(true)) {
        if (unpaid) unpaid();
        return;
    }
    const std::string name = Utils::EnumToString(type);
    App::Instance().user->RemoveBoosters({{type, 1}}, [type, name, paid, unpaid](bool fromStock) {
        App& registry = App::Instance();
        if (fromStock) {
            AnalyticsSink::Standard().LogEvent(
                "item_spent",
                {{"currency", "soft"}, {"source", "game"}, {"amount", 1}, {"item", name}});
            // Zero tells the caller that no coins were spent; BoosterFlyCoins shows no price for
            // it.
            if (paid) paid(0);
            return;
        }
        // Read once and captured, so the coins charged, the price shown in the shop, the record
        // and the amount reported agree: at a price of 100, each of them is 100.
        const std::int32_t price = registry.config->boosterPrice.GetPrice(type);
        registry.user->RemoveCoins(price, name, [type, price, paid, unpaid](bool byCoins) {
            if (!byCoins) {
                PopupsManager::ShowPopup(PopupsManager::Type::PopupShop,
                                         {{"type", "Booster"}, {"price", price}});
                if (unpaid) unpaid();
                return;
            }
            SaveCoinPurchase(type, price);
            if (paid) paid(price);
        });
    });
}

void BoosterPayment::SaveCoinPurchase(Boosters::Type type, std::int32_t price) {
    App& app = App::Instance();
    StaticticPurchaseData record;
    record.uuid = app.user->uuid;
    record.product_id = Utils::EnumToString(type);
    record.date = app.serverTime();
    record.spend = price;
    record.currency = "coins";
    // The participants outlive the match, so only the match scene names one.
    const Game* game = Scenes::Main().CurrentName() == "Game" ? app.GetMyGame() : nullptr;
    // -1 marks a purchase outside a known game; 0 would not do, as BoosterView treats it as the id
    // of an actual game.
    record.game = game ? game->id : -1;
    record.platform = Utils::GetPlatform();
    app.statisticsManager->SavePurchaseStatistics(std::move(record),
                                                  StatisticsManager::StoreType::local);
}

}  // namespace twinsight
