#pragma once

#include "shop/PopupShopPack.h"

namespace twinsight {

// The shop's super pack: the contents of Shop.super, sold as coins_20000.
class PopupShopSuper : public PopupShopPack {
  public:
    std::string TypeName() const override { return "PopupShopSuper"; }

  protected:
    std::string Prefix() const override { return "super"; }
    Products Product() const override { return Products::coins_20000; }
    ShopData Pack() const override;
};

}  // namespace twinsight
