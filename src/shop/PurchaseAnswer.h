#pragma once

#include "platform/Lifetime.h"
#include "store/PurchaseManager.h"

namespace twinsight {

// The purchase callback of a selling popup (the shop, the unique offer, the
// ads offer). The store may answer after the popup has closed, and a paid
// purchase must still be granted then: the spinner is closed and the
// purchase granted the way its seller sells it, without the popup's own
// effects. While the popup lives, its own handler runs instead.
class PurchaseAnswer {
  public:
    static PurchaseManager::OnPurchase ForPopup(Lifetime::Token popup,
                                                PurchaseManager::OnPurchase whileOpen);
};

}  // namespace twinsight
