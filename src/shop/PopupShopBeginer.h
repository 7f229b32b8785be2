#pragma once

#include "shop/PopupShopPack.h"

namespace twinsight {

// The shop's beginner pack: the contents of Shop.beginner, sold as coins_3000.
class PopupShopBeginer : public PopupShopPack {
  public:
    std::string TypeName() const override { return "PopupShopBeginer"; }

  protected:
    std::string Prefix() const override { return "beginer"; }
    Products Product() const override { return Products::coins_3000; }
    ShopData Pack() const override;
};

}  // namespace twinsight
