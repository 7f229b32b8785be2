/*
 * Supplies the beginner bundle's contents from the config to the panel logic inherited from
 * PopupShopPack.
 */
#include "shop/PopupShopBeginer.h"

#include "content/Config.h"
#include "core/App.h"
#include "platform/engine/Templates.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupShopBeginer)

ShopData PopupShopBeginer::Pack() const {
    return App::Instance().config->shop.beginner;
}

}  // namespace twinsight
