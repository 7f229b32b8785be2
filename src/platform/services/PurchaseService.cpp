#include "platform/services/PurchaseService.h"

#include <fstream>
#include <random>
#include <sstream>

#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {

// Gives "local-" and 24 hex digits, 96 random bits, so ids need no check against those already in
// the file.
std::string NewTransactionId() {
    static const char* digits = "0123456789abcdef";
    std::random_device rd;
    std::string id = "local-";
    for (int i = 0; i < 24; ++i) id += digits[rd() % 16];
    return id;
}

// ReadPending looks up these same keys, so change both together. availableToPurchase is left out
// and is set to true on reading.
nlohmann::json ToJson(const PurchaseService::Product& p) {
    return {{"id", p.definitionId},
            {"storeSpecificId", p.storeSpecificId},
            {"price", p.localizedPrice},
            {"currency", p.isoCurrencyCode},
            {"transactionId", p.transactionId},
            {"origin", p.origin}};
}

}  // namespace

// Settings that are not an object become an empty one, so the lookups fall back to their defaults;
// with no prices, no product can be bought.
PurchaseService::PurchaseService(nlohmann::json settings, std::filesystem::path pendingFile,
                                 Post post)
    : settings_(settings.is_object() ? std::move(settings) : nlohmann::json::object()),
      pendingFile_(std::move(pendingFile)),
      post_(std::move(post)) {
    // Without a queue, answers run at once, inside the call that caused them.
    if (!post_) post_ = [](std::function<void()> action) { action(); };
}

PurchaseService::~PurchaseService() = default;

// Actions may capture a plain this, because the lifetime watch is tested when the action runs, not
// when it is posted.
void PurchaseService::Later(std::function<void()> action) {
    post_([alive = lifetime_.Watch(), action = std::move(action)] {
        if (!alive.Expired()) action();
    });
}

const char* PurchaseService::ReasonName(FailureReason reason) {
    switch (reason) {
        case FailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case FailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case FailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case FailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case FailureReason::UserCancelled:
            return "UserCancelled";
        case FailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case FailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        default:
            return "Unknown";
    }
}

// The match is exact: "Success" gives no outcome, which InitiatePurchase turns into a
// cancellation.
std::optional<PurchaseService::Outcome> PurchaseService::ParseOutcome(const std::string& text) {
    if (text == "success") return Outcome::success;
    if (text == "cancelled") return Outcome::cancelled;
    if (text == "declined") return Outcome::declined;
    if (text == "unavailable") return Outcome::unavailable;
    return std::nullopt;
}

// The catalogue is built at once but put in place only by the posted action, so purchases started
// before that action runs fail as ProductUnavailable. When the store is switched off, no catalogue
// is installed and only the failure is reported.
void PurchaseService::Initialize(std::vector<ProductDefinition> products,
                                 const std::string& storeName, Listener* listener) {
    listener_ = listener;
    const bool available = settings_.value("available", true);
    if (!available) {
        Later([this] {
            if (listener_) listener_->OnInitializeFailed("PurchasingUnavailable");
        });
        return;
    }
    std::string currency = "USD";
    if (auto it = settings_.find("currency"); it != settings_.end() && it->is_string())
        currency = *it;
    const nlohmann::json prices = settings_.contains("prices") && settings_["prices"].is_object()
                                      ? settings_["prices"]
                                      : nlohmann::json::object();
    const nlohmann::json unavailable =
        settings_.contains("unavailable") && settings_["unavailable"].is_array()
            ? settings_["unavailable"]
            : nlohmann::json::array();
    std::map<std::string, Product> registered;
    for (const auto& def : products) {
        Product p;
        p.definitionId = def.id;
        auto sid = def.storeIds.find(storeName);
        // A product with no id for this store uses its own id. Prices and the unavailable list are
        // keyed by the definition id, not by this one.
        p.storeSpecificId = sid != def.storeIds.end() ? sid->second : def.id;
        p.isoCurrencyCode = currency;
        auto price = prices.find(def.id);
        const bool priced = price != prices.end() && price->is_number();
        p.localizedPrice = priced ? price->get<double>() : 0.0;
        bool listedUnavailable = false;
        for (const auto& u : unavailable)
            listedUnavailable |= (u.is_string() && u.get<std::string>() == def.id);
        // A product without a price cannot be sold: the store would not list it.
        p.availableToPurchase = priced && !listedUnavailable;
        registered[def.id] = p;
    }
    Later([this, registered = std::move(registered)]() mutable {
        // The order matters: the catalogue is in place before the listener hears of it, and the
        // listener is told the store is ready before old purchases are offered to it.
        products_ = std::move(registered);
        initialized_ = true;
        if (listener_) listener_->OnInitialized();
        OfferPending();
    });
}

// The pointer goes into products_ and is lost when a later Initialize replaces the map, so copy
// the product if it must outlive the call, as InitiatePurchase does.
const PurchaseService::Product* PurchaseService::FindProduct(const std::string& id) const {
    if (!initialized_) return nullptr;
    auto it = products_.find(id);
    return it == products_.end() ? nullptr : &it->second;
}

// The checks run in order: unknown product, another purchase open, product not for sale. An
// unsellable product therefore reports ExistingPurchasePending while a purchase is open.
void PurchaseService::InitiatePurchase(const std::string& id, const std::string& origin) {
    const Product* known = FindProduct(id);
    if (!known) {
        Later([this] {
            if (listener_) listener_->OnPurchaseFailed(nullptr, FailureReason::ProductUnavailable);
        });
        return;
    }
    Product product = *known;
    product.origin = origin;
    if (purchasing_) {
        Later([this, product] {
            if (listener_)
                listener_->OnPurchaseFailed(&product, FailureReason::ExistingPurchasePending);
        });
        return;
    }
    if (!product.availableToPurchase) {
        Later([this, product] {
            if (listener_) listener_->OnPurchaseFailed(&product, FailureReason::ProductUnavailable);
        });
        return;
    }
    // Cleared only in Finish, so a confirm_ hook has to call its answer at some point; until it
    // does, further purchases of known products are refused.
    purchasing_ = true;
    // The answer may come from any thread (a dialog, a test) and after the
    // service is gone: only copies are touched there; it is handled on the
    // UI thread, once.
    auto answered = std::make_shared<bool>(false);
    auto answer = [post = post_, alive = lifetime_.Watch(), self = this, product,
                   answered](Outcome outcome) {
        // The copies of answer share one flag, tested and set only inside the posted action. If a
        // dialog answers success and then cancelled, the second answer is dropped.
        post([alive, self, product, answered, outcome] {
            if (alive.Expired() || *answered) return;
            *answered = true;
            self->Finish(product, outcome);
        });
    };
    if (confirm_) {
        confirm_(product, answer);
        return;
    }
    std::string text = "success";
    if (auto it = settings_.find("defaultOutcome"); it != settings_.end() && it->is_string())
        text = *it;
    auto outcome = ParseOutcome(text);
    if (!outcome) {
        Log::Warn("store: unknown defaultOutcome \"" + text + "\", taking cancelled");
        // A misspelt setting must not count as a sale, so it ends as a cancellation.
        outcome = Outcome::cancelled;
    }
    answer(*outcome);
}

// purchasing_ is cleared before the listener is called, so the listener can start the next
// purchase from its callback. Without a listener, a success is not recorded either.
void PurchaseService::Finish(const Product& product, Outcome outcome) {
    purchasing_ = false;
    if (!listener_) return;
    switch (outcome) {
        case Outcome::success: {
            Product bought = product;
            bought.transactionId = NewTransactionId();
            // Written before ProcessPurchase, so if the program ends during the handling, the
            // purchase is still in the file and is offered again at the next start.
            auto pending = ReadPending();
            pending.push_back(bought);
            if (!WritePending(pending)) {
                // The payment is not taken when it cannot be made durable.
                Log::Error("store: cannot record purchase of " + product.definitionId +
                           ", not charged");
                listener_->OnPurchaseFailed(&product, FailureReason::Unknown);
                return;
            }
            // Any result but Complete leaves the entry in the file until the game confirms it by
            // its transaction id.
            if (listener_->ProcessPurchase(bought) == ProcessingResult::Complete) {
                ConfirmPendingPurchase(bought.transactionId);
            } else {
                Log::Info("store: purchase of " + bought.definitionId + " kept pending");
            }
            return;
        }
        case Outcome::cancelled:
            listener_->OnPurchaseFailed(&product, FailureReason::UserCancelled);
            return;
        case Outcome::declined:
            listener_->OnPurchaseFailed(&product, FailureReason::PaymentDeclined);
            return;
        case Outcome::unavailable:
            listener_->OnPurchaseFailed(&product, FailureReason::PurchasingUnavailable);
            return;
    }
}

// Walks a copy read beforehand, so ConfirmPendingPurchase can rewrite the file during the loop. A
// purchase may have been handled without its confirmation reaching the file, so the listener must
// cope with seeing the same transaction id again.
void PurchaseService::OfferPending() {
    for (const auto& p : ReadPending()) {
        if (!listener_) return;
        if (listener_->ProcessPurchase(p) == ProcessingResult::Complete)
            ConfirmPendingPurchase(p.transactionId);
    }
}

// An unknown id removes nothing. If the write fails, the old file stays and the purchase will be
// offered again.
void PurchaseService::ConfirmPendingPurchase(const std::string& transactionId) {
    auto pending = ReadPending();
    std::erase_if(pending, [&](const Product& p) { return p.transactionId == transactionId; });
    if (!WritePending(pending)) Log::Error("store: cannot update " + pendingFile_.string());
}

std::vector<PurchaseService::Product> PurchaseService::PendingPurchases() const {
    return ReadPending();
}

std::vector<PurchaseService::Product> PurchaseService::ReadPending() const {
    std::vector<Product> out;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(pendingFile_, ec))) return out;
    const auto text = AtomicFile::Read(pendingFile_);
    auto data = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (data.is_discarded() || !data.is_array()) {
        // Kept aside rather than overwritten, so an operator can still recover
        // what it held.
        AtomicFile::SetAside(pendingFile_, "store", "holds no readable pending purchases");
        return out;
    }
    for (const auto& e : data) {
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string()) continue;
        // A member of the wrong kind reads as empty instead of throwing.
        auto member = [&e](const char* key) {
            auto it = e.find(key);
            return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        Product p;
        p.definitionId = e["id"];
        p.storeSpecificId = member("storeSpecificId");
        p.localizedPrice =
            e.contains("price") && e["price"].is_number() ? e["price"].get<double>() : 0.0;
        p.isoCurrencyCode = member("currency");
        p.transactionId = member("transactionId");
        p.origin = member("origin");
        p.availableToPurchase = true;
        out.push_back(p);
    }
    return out;
}

// Writes a temporary file and renames it over the real one, so a failed write leaves the previous
// list intact. Errors from creating the folder are not tested here, since opening the file would
// then fail.
bool PurchaseService::WritePending(const std::vector<Product>& pending) const {
    nlohmann::json data = nlohmann::json::array();
    for (const auto& p : pending) data.push_back(ToJson(p));
    std::error_code ec;
    std::filesystem::create_directories(pendingFile_.parent_path(), ec);
    const auto temp = pendingFile_.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out) return false;
        out << data.dump(2);
        // Flushing before the result is returned brings out write errors such as a full disk. The
        // block then closes the stream, as Windows does not normally rename a file that is still
        // open.
        if (!out.flush()) return false;
    }
    std::filesystem::rename(temp, pendingFile_, ec);
    return !ec;
}

}  // namespace twinsight
