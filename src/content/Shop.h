#pragma once

#include <nlohmann/json.hpp>

#include "content/ShopData.h"

namespace twinsight {

// The two bundle packs of the shop, from the configuration key "shop".
class Shop {
  public:
    // Both packs empty: the state before the key has loaded.
    Shop() = default;
    // Built-in packs (3000/3/3/3/3 and 20000/9/9/9/9), each replaced whole by
    // a "beginner" or "super" member that is an object.
    explicit Shop(const nlohmann::json& data);

    ShopData beginner;
    ShopData super;
};

}  // namespace twinsight
