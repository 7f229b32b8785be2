/*
 * Starts from the built-in packs; an object replaces its pack whole, so {"coins": 5} leaves the
 * other amounts 0.
 */
#include "content/Shop.h"

#include "content/ConfigValue.h"

namespace twinsight {

Shop::Shop(const nlohmann::json& data) : beginner(3000, 3, 3, 3, 3), super(20000, 9, 9, 9, 9) {
    if (const auto* b = ConfigValue::Member(data, "beginner"); b && b->is_object())
        beginner = ShopData(*b);
    if (const auto* s = ConfigValue::Member(data, "super"); s && s->is_object())
        super = ShopData(*s);
}

}  // namespace twinsight
