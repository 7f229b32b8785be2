#pragma once

#include <string>

namespace twinsight {

// The platform's standard game events the shop, the adverts and the daily
// rewards send (one line each in the standard events sink). Every popup
// sends them through here, so one event always has one name and one set of
// parameters.
class StandardEvents {
  public:
    // "ad_offer", "ad_start", "ad_complete": {"rewarded", "placement"}.
    static void AdOffer(bool rewarded, const std::string& placement);
    static void AdStart(bool rewarded, const std::string& placement);
    static void AdComplete(bool rewarded, const std::string& placement);
    // "item_acquired": {"currency": "soft" | "premium", "context", "amount",
    // "item"}.
    static void ItemAcquired(bool premium, const std::string& context, long long amount,
                             const std::string& item);
    // "store_opened": {"store": "premium"}; returns the result's name
    // ("Ok") for the caller's log line.
    static std::string StoreOpened();
    // "store_item_click": {"store": "premium", "item"}.
    static void StoreItemClick(const std::string& item);
    // "iap_transaction": {"context", "price", "item"}.
    static void Transaction(const std::string& context, float price, const std::string& item);
};

}  // namespace twinsight
