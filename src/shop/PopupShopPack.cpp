/*
 * Runs a bundle panel whose product, contents and naming prefix come from the subclass. Bind uses
 * the prefix to find the labels, Start uses it for the text keys and then fills in the contents
 * and price, and a press buys Product() through StoreConfirmDialog.
 */
#include "shop/PopupShopPack.h"

#include "core/App.h"
#include "core/Utils.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"
#include "shop/StoreConfirmDialog.h"
#include "stats/StandardEvents.h"
#include "store/PurchaseGrants.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

void PopupShopPack::Bind(FieldBinder& binder) {
    // The prefix is part of the field names: "beginer" binds "beginerTitle", while "button" has
    // none. Changing it also changes the text keys in Start.
    const std::string p = Prefix();
    binder.Bind("button", button);
    binder.Bind(p + "Title", titleLabel);
    binder.Bind(p + "Coins", coinsLabel);
    binder.Bind(p + "Radar", radarLabel);
    binder.Bind(p + "Hint", hintLabel);
    binder.Bind(p + "Lives", livesLabel);
    binder.Bind(p + "Frozen", frozenLabel);
    binder.Bind(p + "Best", bestLabel);
    binder.Bind(p + "ButtonLabel", buttonLabel);
}

void PopupShopPack::Start() {
    const std::string p = Prefix();
    ScreenText::Set(titleLabel, ScreenText::Localized("popup_shop:" + p + "_title"));
    ScreenText::Set(bestLabel, ScreenText::Localized("popup_shop:" + p + "_best"));
    const ShopData pack = Pack();
    ScreenText::Set(coinsLabel, std::to_string(pack.coins));
    ScreenText::Set(radarLabel, "x" + std::to_string(pack.radar));
    ScreenText::Set(hintLabel, "x" + std::to_string(pack.hint));
    ScreenText::Set(frozenLabel, "x" + std::to_string(pack.frozen));
    // Lives are given as hours, so 2 shows as "2h", unlike the "x2" of the boosters.
    ScreenText::Set(livesLabel, std::to_string(pack.live) + "h");
    PurchaseManager* store = App::Instance().purchaseManager.get();
    // Without a purchase manager the panel still opens, with "-" for the price.
    ScreenText::Set(buttonLabel, store ? store->GetLocalizedPriceString(Product()) : "-");
    if (!button) return;
    button->AddListener([this] {
        StandardEvents::StoreItemClick(Utils::EnumToString(Product()));
        // The tap sound comes from the buttons' press hook.
        StoreConfirmDialog::Buy(Product(), onPurchaseDelegate, PurchaseGrants::kShop);
    });
}

}  // namespace twinsight
