/*
 * Sends each game event to the shared standard sink under a fixed name with a fixed set of
 * parameters. The three advert events go through Ad, since they differ only in name; the others
 * build their parameters in place. Nothing is kept between calls.
 */
#include "stats/StandardEvents.h"

#include "platform/services/AnalyticsSink.h"

namespace twinsight {

namespace {

void Ad(const char* event, bool rewarded, const std::string& placement) {
    AnalyticsSink::Standard().LogEvent(event, {{"rewarded", rewarded}, {"placement", placement}});
}

}  // namespace

void StandardEvents::AdOffer(bool rewarded, const std::string& placement) {
    Ad("ad_offer", rewarded, placement);
}

void StandardEvents::AdStart(bool rewarded, const std::string& placement) {
    Ad("ad_start", rewarded, placement);
}

void StandardEvents::AdComplete(bool rewarded, const std::string& placement) {
    Ad("ad_complete", rewarded, placement);
}

// The flag becomes the currency text: premium false with amount 50 is sent as currency "soft",
// amount 50; context and item pass through unchanged.
void StandardEvents::ItemAcquired(bool premium, const std::string& context, long long amount,
                                  const std::string& item) {
    AnalyticsSink::Standard().LogEvent("item_acquired", {{"currency", premium ? "premium" : "soft"},
                                                         {"context", context},
                                                         {"amount", amount},
                                                         {"item", item}});
}

// The returned text is constant and does not depend on what the sink did with the event.
std::string StandardEvents::StoreOpened() {
    AnalyticsSink::Standard().LogEvent("store_opened", {{"store", "premium"}});
    return "Ok";
}

void StandardEvents::StoreItemClick(const std::string& item) {
    AnalyticsSink::Standard().LogEvent("store_item_click", {{"store", "premium"}, {"item", item}});
}

void StandardEvents::Transaction(const std::string& context, float price, const std::string& item) {
    AnalyticsSink::Standard().LogEvent("iap_transaction",
                                       {{"context", context}, {"price", price}, {"item", item}});
}

}  // namespace twinsight
