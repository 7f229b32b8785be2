#pragma once

#include <string>

#include "store/Products.h"

namespace twinsight {

// One product of the shop's catalogue: which product it is, its ids in the
// two stores and its reference price in US dollars (for analytics only; the
// buyer pays the store's localized price).
class PurchaseManagerProduct {
  public:
    PurchaseManagerProduct() = default;
    // In a development build "dev" is appended to both store ids.
    PurchaseManagerProduct(Products baseId, std::string iosId, std::string androidId,
                           double iosPrice, double androidPrice);
    // The same with the development switch given (tests).
    PurchaseManagerProduct(Products baseId, std::string iosId, std::string androidId,
                           double iosPrice, double androidPrice, bool development);

    // androidId on Android, iosId elsewhere.
    const std::string& GetStoreSpecificId() const;
    // androidPrice on Android, iosPrice elsewhere.
    double GetAnaliticsPrice() const;

    Products baseId = Products::none;
    std::string iosId;
    std::string androidId;
    double iosPrice = 0;
    double androidPrice = 0;
};

}  // namespace twinsight
