/*
 * Wraps a popup's purchase handler in a callback that picks, when the store answers, between that
 * handler and a grant of its own.
 */
#include "shop/PurchaseAnswer.h"

#include "store/PurchaseGrants.h"
#include "ui/PopupsManager.h"

namespace twinsight {

PurchaseManager::OnPurchase PurchaseAnswer::ForPopup(Lifetime::Token popup,
                                                     PurchaseManager::OnPurchase whileOpen) {
    return [popup, whileOpen = std::move(whileOpen)](const PurchaseService::Product* product,
                                                     bool status) {
        // Returning here keeps the two paths exclusive, so the fallback does not grant a purchase
        // already passed to the handler.
        if (!popup.Expired()) {
            whileOpen(product, status);
            return;
        }
        PopupsManager::RemovePopup(PopupsManager::Type::PopupPreloader);
        if (status && product) PurchaseGrants::Grant(*product, product->origin);
    };
}

}  // namespace twinsight
