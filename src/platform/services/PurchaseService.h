#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/Lifetime.h"

namespace twinsight {

// The local in-app purchase layer: the store the game sells through on our
// machines. It keeps a product catalogue with prices and a currency taken
// from the settings ("store" object), asks a confirm step before charging
// (the views install a dialog; without one the settings' default outcome
// answers), and reports each purchase as success, cancelled, declined or
// unavailable to its listener, always on the UI thread (through the main
// dispatcher).
//
// Purchases are never lost: a successful purchase is written to the pending
// file before the listener hears of it and removed only when the listener
// answers Complete. A listener that answers Pending (nobody can grant it
// now) leaves it on disk; it is offered again after the next
// initialisation (the next start) and stays until confirmed.
class PurchaseService {
  public:
    // The standard list of failure reasons; PurchasingUnavailable is first.
    enum class FailureReason {
        PurchasingUnavailable,
        ExistingPurchasePending,
        ProductUnavailable,
        SignatureInvalid,
        UserCancelled,
        PaymentDeclined,
        DuplicateTransaction,
        Unknown
    };
    // What the confirm step answers.
    enum class Outcome { success, cancelled, declined, unavailable };
    enum class ProcessingResult { Complete, Pending };

    struct ProductDefinition {
        std::string id;                               // the product id
        std::map<std::string, std::string> storeIds;  // store name -> store id
    };
    struct Product {
        std::string definitionId;
        std::string storeSpecificId;
        bool availableToPurchase = false;
        double localizedPrice = 0;
        std::string isoCurrencyCode;
        std::string transactionId;  // set on purchased products only
        // Who sold it (the buyer's own word, kept with a pending purchase so
        // it is granted the same way after a restart).
        std::string origin;
    };

    class Listener {
      public:
        virtual ~Listener() = default;
        virtual void OnInitialized() = 0;
        virtual void OnInitializeFailed(const std::string& reason) = 0;
        virtual ProcessingResult ProcessPurchase(const Product& product) = 0;
        // product is null when the failure concerns no known product.
        virtual void OnPurchaseFailed(const Product* product, FailureReason reason) = 0;
    };

    // Asked for every purchase; calls `answer` (once, on any thread) with
    // the buyer's decision.
    using ConfirmHandler =
        std::function<void(const Product& product, std::function<void(Outcome)> answer)>;

    // `settings` is the "store" object: {"available": bool, "currency":
    // "USD", "prices": {id: price}, "unavailable": [ids],
    // "defaultOutcome": "success"|"cancelled"|"declined"|"unavailable"}.
    // `pendingFile` keeps purchases not yet confirmed. `post` queues an
    // action onto the UI thread (the game passes the main dispatcher).
    using Post = std::function<void(std::function<void()>)>;
    PurchaseService(nlohmann::json settings, std::filesystem::path pendingFile, Post post);

    static const char* ReasonName(FailureReason reason);
    static std::optional<Outcome> ParseOutcome(const std::string& text);

    // Registers the products (store-specific ids under `storeName`) and
    // reports OnInitialized or OnInitializeFailed on the UI thread, then
    // offers every pending purchase to ProcessPurchase. The listener must
    // outlive the service.
    void Initialize(std::vector<ProductDefinition> products, const std::string& storeName,
                    Listener* listener);
    bool IsInitialized() const { return initialized_; }

    // The product registered under `id`; null when unknown or not yet
    // initialised.
    const Product* FindProduct(const std::string& id) const;
    // Starts buying: the confirm step, then ProcessPurchase or
    // OnPurchaseFailed. One purchase at a time: a second one while the first
    // waits fails with ExistingPurchasePending.
    void InitiatePurchase(const std::string& id, const std::string& origin = "");
    // Marks a pending purchase as granted; it leaves the pending file.
    void ConfirmPendingPurchase(const std::string& transactionId);
    // Purchases that were paid for and not yet confirmed.
    std::vector<Product> PendingPurchases() const;

    void SetConfirmHandler(ConfirmHandler handler) { confirm_ = std::move(handler); }

    ~PurchaseService();

  private:
    // Queues `action` onto the UI thread; it is dropped if this service is
    // gone by then.
    void Later(std::function<void()> action);
    void Finish(const Product& product, Outcome outcome);
    std::vector<Product> ReadPending() const;
    bool WritePending(const std::vector<Product>& pending) const;
    void OfferPending();

    nlohmann::json settings_;
    std::filesystem::path pendingFile_;
    Post post_;
    Listener* listener_ = nullptr;
    bool initialized_ = false;
    bool purchasing_ = false;
    std::map<std::string, Product> products_;
    ConfirmHandler confirm_;
    Lifetime lifetime_;
};

}  // namespace twinsight
