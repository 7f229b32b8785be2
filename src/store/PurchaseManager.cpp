/*
 * Stands between the store service and the code that grants purchases: it registers the catalogue,
 * starts purchases, hands paid ones to a callback and confirms them to the service afterwards.
 * ProcessPurchase takes fresh purchases, TryPurchase and DeliverNext take those still pending. A
 * transaction id stays in granting_ from the hand-over until the purchase is acknowledged, which
 * keeps the other paths from granting it a second time. Prices and records read the service's
 * products, which are reachable only after OnInitialized.
 */
#include "store/PurchaseManager.h"

#include <charconv>

#include "content/Config.h"
#include "core/App.h"
#include "core/Utils.h"
#include "match/Game.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/Scenes.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/AppPaths.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "profile/User.h"
#include "stats/StaticticPurchaseData.h"
#include "stats/StatisticsManager.h"
#include "store/CurrencyCodeMapper.h"

namespace twinsight {

// Shared by all instances and empty at first; while it is empty, ProcessPurchase leaves purchases
// pending.
PurchaseManager::OnPurchase PurchaseManager::onPurchase;

namespace {

// Must be one of the store keys that Initialise gives each product definition. Every platform but
// Android takes the Apple name.
const char* StoreName() {
    return Utils::IsAndroid() ? "GooglePlay" : "AppleAppStore";
}

// The price's default text form for the analytics records: the shortest
// decimal that reads back as the same number ("4.99", "35").
std::string PriceText(double price) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, price);
    // Reached only if the number does not fit the buffer.
    if (ec != std::errc()) return std::to_string(price);
    return std::string(buffer, end);
}

std::shared_ptr<PurchaseService> DefaultService() {
    nlohmann::json store = Settings::Instance().Get("store");
    return std::make_shared<PurchaseService>(store,
                                             AppPaths::Root() / "store" / "pending_purchases.json",
                                             PurchaseManager::MainThread());
}

}  // namespace

// Has a row for each member of Products except none. Initialise looks up a row for every id it
// registers and uses it unchecked, so a product added there needs a row here too.
std::vector<PurchaseManagerProduct> PurchaseManager::Catalogue(bool development) {
    return {
        {Products::coins_200, "200coins0420", "200coins0920", 1.4, 1.4, development},
        {Products::coins_1500, "1500coins0420", "1500coins0920", 4.9, 4.9, development},
        {Products::coins_3000, "3000coins0420", "3000coins0920", 9.1, 9.1, development},
        {Products::coins_8000, "8000coins0420", "8000coins0920", 17.5, 17.5, development},
        {Products::coins_20000, "20000coins0420", "20000coins0920", 35, 35, development},
        {Products::promo1, "promo1_0420", "promo1_0920", 14, 14, development},
        {Products::removeAds1, "noadsdiscount_0421", "noadsdiscount_0121", 4.99, 4.99, development},
        {Products::removeAds2, "noads_0421", "noads_0121", 6.99, 6.99, development},
    };
}

// Queues an action on the main dispatcher; the default service gets this as its way to post work.
PurchaseService::Post PurchaseManager::MainThread() {
    return [](std::function<void()> action) { Dispatcher::Main().Post(std::move(action)); };
}

PurchaseManager::PurchaseManager() : PurchaseManager(DefaultService()) {}

// Takes the service from outside, so another one can replace the default. Initialise calls through
// service_ and reads the catalogue, so it runs in the body, once the members exist.
PurchaseManager::PurchaseManager(std::shared_ptr<PurchaseService> service)
    : service_(std::move(service)) {
    Initialise();
}

PurchaseManager::~PurchaseManager() = default;

void PurchaseManager::Initialise() {
    // Filled before the loop, because FindEntry searches this list.
    products = Catalogue(Config::IsDevelopment());
    std::vector<PurchaseService::ProductDefinition> definitions;
    for (Products p :
         {Products::coins_200, Products::coins_1500, Products::coins_3000, Products::coins_8000,
          Products::coins_20000, Products::promo1, Products::removeAds1, Products::removeAds2}) {
        const std::string id = Utils::EnumToString(p);
        const auto* entry = FindEntry(id);
        definitions.push_back(
            {id, {{"GooglePlay", entry->androidId}, {"AppleAppStore", entry->iosId}}});
    }
    service_->Initialize(std::move(definitions), StoreName(), this);
}

// Both pointers are borrowed from service_ and refer to the same object. While they are null the
// store counts as not ready: prices show "-" and TryPurchase reports failure.
void PurchaseManager::OnInitialized() {
    controller = service_.get();
    extensions = service_.get();
}

void PurchaseManager::OnInitializeFailed(const std::string& reason) {
    Log::Info("OnInitializeFailed:" + reason);
}

// Matches by the enum member's name, the id registered with the service, not by a store's own id.
// The pointer leads into products and holds until that list changes.
const PurchaseManagerProduct* PurchaseManager::FindEntry(const std::string& id) const {
    for (const auto& entry : products) {
        if (Utils::EnumToString(entry.baseId) == id) return &entry;
    }
    return nullptr;
}

const PurchaseService::Product* PurchaseManager::StoreProduct(Products product) const {
    if (!controller || !extensions) return nullptr;
    return controller->FindProduct(Utils::EnumToString(product));
}

void PurchaseManager::TryPurchase(Products product, OnPurchase callback,
                                  const std::string& origin) {
    // Without a connection the call ends here: the new callback is neither stored nor called, and
    // an earlier one stays in place.
    if (!Utils::IsHasInternet(true)) return;
    onPurchase = std::move(callback);
    if (!controller || !extensions) {
        Log::Info("controller == null || extensions == null");
        if (onPurchase) onPurchase(nullptr, false);
        return;
    }
    // A purchase paid for earlier and never granted goes to this callback
    // first; the buyer starts the new purchase again afterwards.
    ConfirmGranted();
    auto pending = controller->PendingPurchases();
    // Purchases already handed out and waiting for their acknowledgement are left out, or a second
    // press would grant them again.
    std::erase_if(pending, [this](const PurchaseService::Product& p) {
        return granting_.count(p.transactionId) > 0;
    });
    if (!pending.empty()) {
        const PurchaseService::Product owed = pending.front();
        Log::Info("Succes: " + owed.definitionId + " (pending)");
        granting_.insert(owed.transactionId);
        // Reset before the callback, since an earlier purchase may have left it set; the callback
        // asks for a deferral through DeferAcknowledgement.
        deferred_ = false;
        if (onPurchase) onPurchase(&owed, true);
        // Without a deferral the grant is finished and is confirmed now; with one, the granting
        // code calls Acknowledge later.
        if (!deferred_) Acknowledge(owed);
        return;
    }
    const std::string id = Utils::EnumToString(product);
    const PurchaseService::Product* known = controller->FindProduct(id);
    if (!known) {
        if (onPurchase) onPurchase(nullptr, false);
        return;
    }
    if (known->availableToPurchase) {
        Log::Info("Start Purchase: " + known->definitionId);
        // Only starts the purchase; the origin goes along so that the seller is still known when
        // the purchase is granted later.
        controller->InitiatePurchase(known->definitionId, origin);
        return;
    }
    Log::Info(
        "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for "
        "purchase" +
        known->definitionId);
    // The callback receives a pointer to this local copy, so it must not keep the pointer after it
    // returns.
    const PurchaseService::Product copy = *known;
    OnPurchaseFailed(&copy, PurchaseService::FailureReason::ProductUnavailable);
}

// The return value tells the service whether the purchase is finished. Pending keeps it for a
// later Acknowledge, or for a later TryPurchase or DeliverPending when no callback was waiting.
PurchaseService::ProcessingResult PurchaseManager::ProcessPurchase(
    const PurchaseService::Product& product) {
    Log::Info("Succes: " + product.definitionId);
    if (!onPurchase) {
        Log::Info("purchase of " + product.definitionId + " kept until a purchase callback waits");
        return PurchaseService::ProcessingResult::Pending;
    }
    granting_.insert(product.transactionId);
    deferred_ = false;
    onPurchase(&product, true);
    // The id stays in granting_ on this path, because the grant is still under way; Acknowledge
    // removes it.
    if (deferred_) return PurchaseService::ProcessingResult::Pending;
    granting_.erase(product.transactionId);
    return PurchaseService::ProcessingResult::Complete;
}

// Ends a grant and keeps the delivery chain going. With A and B pending, DeliverNext hands out A
// and notes it in delivering_; acknowledging A confirms it, clears the note and hands out B. The
// confirmation must come before DeliverNext, which would otherwise find A among the pending
// purchases again. Acknowledging a purchase that came another way leaves the chain alone.
void PurchaseManager::Acknowledge(const PurchaseService::Product& product) {
    granting_.erase(product.transactionId);
    if (controller) controller->ConfirmPendingPurchase(product.transactionId);
    if (!delivering_.empty() && delivering_ == product.transactionId) {
        delivering_.clear();
        DeliverNext();
    }
}

bool PurchaseManager::IsGranting(const std::string& transactionId) const {
    return granting_.count(transactionId) > 0;
}

void PurchaseManager::DeliverPending(std::function<void(const PurchaseService::Product&)> deliver) {
    deliver_ = std::move(deliver);
    // A delivery under way is not started twice; the new function then serves the purchases that
    // follow it.
    if (delivering_.empty()) DeliverNext();
}

// Settles purchases whose transaction the profile already holds, as when a run ended between the
// profile write and the confirmation. It needs a loaded user; without one nothing is confirmed.
// Ids in granting_ are skipped, as their own Acknowledge will confirm them.
void PurchaseManager::ConfirmGranted() {
    if (!controller || !App::Exists() || !App::Instance().user) return;
    const User& user = *App::Instance().user;
    for (const auto& owed : controller->PendingPurchases()) {
        if (granting_.count(owed.transactionId) || !user.HasGrantedPurchase(owed.transactionId))
            continue;
        Log::Info("purchase of " + owed.definitionId + " (" + owed.transactionId +
                  ") was granted before; not granted again");
        controller->ConfirmPendingPurchase(owed.transactionId);
    }
}

void PurchaseManager::DeliverNext() {
    if (!controller || !deliver_) return;
    ConfirmGranted();
    for (const auto& owed : controller->PendingPurchases()) {
        if (granting_.count(owed.transactionId)) continue;
        Log::Info("Succes: " + owed.definitionId + " (pending)");
        // Both notes are made before the call, because Acknowledge compares against them and may
        // run before deliver_ returns.
        granting_.insert(owed.transactionId);
        delivering_ = owed.transactionId;
        deliver_(owed);
        // One purchase per call: Acknowledge asks for the next. If a grant is never acknowledged,
        // the chain rests there and the remaining purchases stay pending.
        return;
    }
}

// The product may be null, which the callback must expect as well. The callback stays stored after
// a failure.
void PurchaseManager::OnPurchaseFailed(const PurchaseService::Product* product,
                                       PurchaseService::FailureReason reason) {
    if (reason == PurchaseService::FailureReason::PurchasingUnavailable) {
        Log::Info("IAP may be disabled in device settings.");
    }
    if (onPurchase) onPurchase(product, false);
    Log::Info("FAIL: -> product:" + (product ? product->definitionId : std::string()) +
              "reason: " + PurchaseService::ReasonName(reason));
}

std::string PurchaseManager::GetLocalizedPriceString(Products product) const {
    const auto* p = StoreProduct(product);
    if (!p) return "-";
    return CurrencyCodeMapper::FormatPrice(p->isoCurrencyCode, p->localizedPrice);
}

// Writes a given amount, not the product's own price, in the currency the store reports for that
// product.
std::string PurchaseManager::GetLocalizedPriceString(Products product, double amount) const {
    const auto* p = StoreProduct(product);
    if (!p) return "-";
    return CurrencyCodeMapper::FormatPrice(p->isoCurrencyCode, amount);
}

std::string PurchaseManager::GetCurency(Products product) const {
    const auto* p = StoreProduct(product);
    if (!p) return "-";
    return CurrencyCodeMapper::GetSymbol(p->isoCurrencyCode);
}

// Gives 0.0 when the store is not ready or does not know the product, so a caller cannot take 0
// for a real price.
double PurchaseManager::GetPrice(Products product) const {
    const auto* p = StoreProduct(product);
    return p ? p->localizedPrice : 0.0;
}

// Reports to three sinks with two kinds of price: the cloud event carries the catalogue's own
// price, labelled USD, while the social and attribution events carry the store's localized price
// and currency. A product without a catalogue row skips the cloud event, and the attribution event
// then falls back to the id in the product itself.
void PurchaseManager::LogPurchaseAnalytics(const PurchaseService::Product& product,
                                           bool fromAdsOffer) const {
    const auto* entry = FindEntry(product.definitionId);
    if (entry) {
        const double price = entry->GetAnaliticsPrice();
        AnalyticsSink::Cloud().LogEvent("p" + entry->GetStoreSpecificId(),
                                        {{"platform", Utils::GetPlatform()},
                                         {"price", price},
                                         {"value", price},
                                         {"currency", "USD"}});
    }
    AnalyticsSink::Social().LogEvent(
        "fb_mobile_purchase",
        {{"amount", 1.0},
         {"currency", product.isoCurrencyCode},
         {"parameters",
          {{"spend", product.localizedPrice}, {"product_id", product.storeSpecificId}}}});
    AnalyticsSink::Attribution().LogEvent(
        "af_purchase",
        {{"af_content_id", entry ? entry->GetStoreSpecificId() : product.storeSpecificId},
         {"af_content_type", fromAdsOffer ? "nonconsumable" : "consumable"},
         {"af_quantity", "1"},
         {"af_currency", product.isoCurrencyCode},
         {"af_revenue", PriceText(product.localizedPrice)}});
}

StaticticPurchaseData PurchaseManager::BuildPurchaseRecord(
    const PurchaseService::Product& product) const {
    App& app = App::Instance();
    StaticticPurchaseData record;
    record.uuid = app.user->uuid;
    record.product_id = product.definitionId;
    record.date = app.serverTime();
    const Products which = Utils::ParseEnum(product.definitionId, Products::none);
    // Price and currency are looked up again by product instead of being taken from the argument,
    // so they are 0.0 and "-" when the store does not know it. The currency is the display symbol,
    // not the code.
    record.spend = GetPrice(which);
    record.currency = GetCurency(which);
    // The participants outlive the match (the map still shows its outcome),
    // so only a purchase made on the match scene names a game.
    const Game* game = Scenes::Main().CurrentName() == "Game" ? app.GetMyGame() : nullptr;
    record.game = game ? game->id : -1;
    return record;
}

void PurchaseManager::SavePurchaseRecord(const PurchaseService::Product& product) const {
    App::Instance().statisticsManager->SavePurchaseStatistics(BuildPurchaseRecord(product),
                                                              StatisticsManager::StoreType::store);
}

TS_REGISTER_MANAGER(PurchaseManager)

}  // namespace twinsight
