/*
 * Reads five booster prices from nested configuration objects and looks them up by booster type.
 */
#include "content/BoosterPrice.h"

#include "content/ConfigValue.h"

namespace twinsight {

namespace {
std::int32_t PriceOf(const nlohmann::json& data, const char* name) {
    const auto* member = ConfigValue::Member(data, name);
    if (!member || !member->is_object()) return 0;
    // Numeric text converts too: a hint of {"price": "150"} costs 150, while a bare "hint": 150 is
    // no object and gives 0.
    return ConfigValue::Int(*member, "price", 0);
}
}  // namespace

BoosterPrice::BoosterPrice(const nlohmann::json& data) {
    frozen = PriceOf(data, "frozen");
    radar = PriceOf(data, "radar");
    hint = PriceOf(data, "hint");
    penalty = PriceOf(data, "penalty");
    replay = PriceOf(data, "replay");
}

std::int32_t BoosterPrice::GetPrice(Boosters::Type type) const {
    switch (type) {
        case Boosters::Type::hint:
            return hint;
        case Boosters::Type::radar:
            return radar;
        case Boosters::Type::frozen:
            return frozen;
        case Boosters::Type::penalty:
            return penalty;
        case Boosters::Type::replay:
            return replay;
        // Types without a price field end here, so a result of 0 can also mean that the type has
        // no price.
        default:
            return 0;
    }
}

}  // namespace twinsight
