#pragma once

#include <cstdint>
#include <string>

#include "content/Boosters.h"

namespace twinsight {

// One segment of the prize wheel: what kind of prize, the booster it
// grants for booster prizes, and how many (hours for lives).
struct SpinItem {
    enum class Type { coins = 0, frozen = 1, radar = 2, hint = 3, live = 4 };

    SpinItem() = default;
    SpinItem(Type type_, std::int32_t value_, Boosters::Type booster_)
        : type(type_), booster(booster_), value(value_) {}

    // The name of a type ("coins", "frozen", ...): the icon file names.
    static std::string Name(Type type);

    Type type = Type::coins;
    Boosters::Type booster = Boosters::Type::none;
    std::int32_t value = 0;
};

}  // namespace twinsight
