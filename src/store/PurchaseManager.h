#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/services/PurchaseService.h"
#include "stats/StaticticPurchaseData.h"
#include "store/Products.h"
#include "store/PurchaseManagerProduct.h"

namespace twinsight {

// The game's side of in-app purchases: owns the product catalogue,
// registers it with the store layer at start, starts purchases and hands
// each outcome to the popup that started it (through the one callback
// slot); the popups grant what was bought. Also runs the two steps every
// buying popup runs around its grant: the purchase analytics before, the
// purchase record after.
//
// A purchase the store reports while no callback waits (one paid for in an
// earlier run and not granted then) is kept pending by the store layer and
// handed to the next TryPurchase's callback, so it is never lost.
class PurchaseManager : public PurchaseService::Listener {
  public:
    // product: the store's product object, or null; status: true for a
    // completed purchase.
    using OnPurchase = std::function<void(const PurchaseService::Product* product, bool status)>;

    // Builds the catalogue and initialises the store layer from the settings
    // ("store"), keeping pending purchases under the application root.
    PurchaseManager();
    // The same on a given store layer (tests).
    explicit PurchaseManager(std::shared_ptr<PurchaseService> service);
    ~PurchaseManager() override;

    // Starts buying `product`; the outcome arrives through `callback`. Does
    // nothing (and shows the no-internet popup) without a connection.
    // `origin` names the seller (kept with the purchase until it is granted).
    void TryPurchase(Products product, OnPurchase callback, const std::string& origin = "");

    // A purchase callback calls this while it runs when it grants through
    // writes that complete later: the purchase then stays pending (and is
    // offered again after a restart) until Acknowledge. Without it the
    // purchase is acknowledged as soon as the callback returns.
    void DeferAcknowledgement() { deferred_ = true; }
    // The grant of `product` is stored: it leaves the pending purchases.
    void Acknowledge(const PurchaseService::Product& product);
    // Hands every purchase paid for and never granted (an earlier run ended
    // between payment and grant) to `deliver`, one at a time: the next one
    // when the previous was acknowledged. Purchases being granted right now
    // are skipped, and those the profile holds as granted are confirmed
    // without a grant. Does nothing before the store layer is initialised.
    void DeliverPending(std::function<void(const PurchaseService::Product&)> deliver);
    // Whether a purchase is between payment and acknowledgement.
    bool IsGranting(const std::string& transactionId) const;
    // The currency symbol followed by the store's price with the currency's
    // decimals ("$4.99", "$1.40", "¥160"); "-" when not initialised or
    // unknown to the store.
    std::string GetLocalizedPriceString(Products product) const;
    // Another amount in the product's currency, written the same way (an
    // offer's price before its discount).
    std::string GetLocalizedPriceString(Products product, double amount) const;
    // The currency symbol of the price; "-" when not initialised or unknown.
    std::string GetCurency(Products product) const;
    // The store's price; 0 when not initialised or unknown.
    double GetPrice(Products product) const;

    // The catalogue entry whose member name is `id`, or null.
    const PurchaseManagerProduct* FindEntry(const std::string& id) const;
    // Purchase analytics, run by a buying popup after a successful callback
    // and before granting. `fromAdsOffer` marks the advert-removal offer.
    void LogPurchaseAnalytics(const PurchaseService::Product& product,
                              bool fromAdsOffer = false) const;
    // The purchase record, run after granting: stored with
    // StatisticsManager::SavePurchaseStatistics as a store purchase.
    void SavePurchaseRecord(const PurchaseService::Product& product) const;
    // The record SavePurchaseRecord stores: the profile uuid, the product
    // id, the server time, the store's price and currency symbol, and the
    // running match's game (-1 without one).
    StaticticPurchaseData BuildPurchaseRecord(const PurchaseService::Product& product) const;

    // The store layer's way onto the UI thread: the main dispatcher.
    static PurchaseService::Post MainThread();

    // The catalogue, in shop order.
    static std::vector<PurchaseManagerProduct> Catalogue(bool development);

    // Store-layer listener.
    void OnInitialized() override;
    void OnInitializeFailed(const std::string& reason) override;
    PurchaseService::ProcessingResult ProcessPurchase(
        const PurchaseService::Product& product) override;
    void OnPurchaseFailed(const PurchaseService::Product* product,
                          PurchaseService::FailureReason reason) override;

    std::vector<PurchaseManagerProduct> products;
    // Both set once the store layer is initialised.
    PurchaseService* controller = nullptr;
    PurchaseService* extensions = nullptr;

    // The callback slot: each TryPurchase replaces it; it is never cleared.
    static OnPurchase onPurchase;

  private:
    void Initialise();
    const PurchaseService::Product* StoreProduct(Products product) const;

    void DeliverNext();
    // Confirms, without a grant, every pending purchase whose transaction
    // the profile already holds: the game ended after its grant was stored
    // and before the store heard of it.
    void ConfirmGranted();

    std::shared_ptr<PurchaseService> service_;
    bool deferred_ = false;
    std::set<std::string> granting_;
    std::function<void(const PurchaseService::Product&)> deliver_;
    std::string delivering_;  // transaction handed to deliver_ and not yet acknowledged
};

}  // namespace twinsight
