#pragma once

#include <span>

#include "core/EnumNames.h"

namespace twinsight {

// The products sold for real money. The member name is the product id
// registered with the store layer ("coins_200", ...); bought ids are parsed
// back by name, falling back to none.
enum class Products {
    coins_200 = 0,
    coins_1500 = 1,
    coins_3000 = 2,
    coins_8000 = 3,
    coins_20000 = 4,
    promo1 = 5,
    none = 6,
    removeAds1 = 7,
    removeAds2 = 8
};

inline std::span<const EnumName<Products>> EnumNamesOf(Products) {
    static constexpr EnumName<Products> names[] = {{"coins_200", Products::coins_200},
                                                   {"coins_1500", Products::coins_1500},
                                                   {"coins_3000", Products::coins_3000},
                                                   {"coins_8000", Products::coins_8000},
                                                   {"coins_20000", Products::coins_20000},
                                                   {"promo1", Products::promo1},
                                                   {"none", Products::none},
                                                   {"removeAds1", Products::removeAds1},
                                                   {"removeAds2", Products::removeAds2}};
    return names;
}

}  // namespace twinsight
