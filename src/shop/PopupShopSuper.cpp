/*
 * Supplies the super bundle's contents from the config to the panel logic inherited from
 * PopupShopPack.
 */
#include "shop/PopupShopSuper.h"

#include "content/Config.h"
#include "core/App.h"
#include "platform/engine/Templates.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupShopSuper)

ShopData PopupShopSuper::Pack() const {
    return App::Instance().config->shop.super;
}

}  // namespace twinsight
