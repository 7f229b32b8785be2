/*
 * Holds one product's ids and prices for two stores and picks the pair that fits the running
 * platform. The shorter constructor reads the build kind from Config and delegates to the longer
 * one, so the id suffix is applied in one place.
 */
#include "store/PurchaseManagerProduct.h"

#include "content/Config.h"
#include "core/Utils.h"

namespace twinsight {

PurchaseManagerProduct::PurchaseManagerProduct(Products baseId_, std::string iosId_,
                                               std::string androidId_, double iosPrice_,
                                               double androidPrice_)
    : PurchaseManagerProduct(baseId_, std::move(iosId_), std::move(androidId_), iosPrice_,
                             androidPrice_, Config::IsDevelopment()) {}

PurchaseManagerProduct::PurchaseManagerProduct(Products baseId_, std::string iosId_,
                                               std::string androidId_, double iosPrice_,
                                               double androidPrice_, bool development)
    : baseId(baseId_),
      iosId(std::move(iosId_)),
      androidId(std::move(androidId_)),
      iosPrice(iosPrice_),
      androidPrice(androidPrice_) {
    // Both ids change whatever the platform, so "gems" reads "gemsdev" in the public fields as
    // well as through the getter.
    if (development) {
        iosId += "dev";
        androidId += "dev";
    }
}

// The reference points into this product, so it must not outlive it.
const std::string& PurchaseManagerProduct::GetStoreSpecificId() const {
    return Utils::IsAndroid() ? androidId : iosId;
}

double PurchaseManagerProduct::GetAnaliticsPrice() const {
    return Utils::IsAndroid() ? androidPrice : iosPrice;
}

}  // namespace twinsight
