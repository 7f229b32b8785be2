#include "shop/ShopButton.h"

#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Templates.h"
#include "store/PurchaseGrants.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(ShopButton)

void ShopButton::Bind(FieldBinder& binder) {
    binder.Bind("button", button);
}

void ShopButton::Start() {
    // The map is up, with the profile: what an earlier run was paid for and
    // never granted is granted now.
    PurchaseGrants::DeliverPending();
    if (!button || wired_) return;
    wired_ = true;
    // The tap sound comes from the buttons' press hook.
    button->AddListener([] {
        PopupsManager::ShowPopup(PopupsManager::Type::PopupShop, {{"type", "None"}, {"price", 0}});
    });
}

}  // namespace twinsight
