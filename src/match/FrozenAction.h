#pragma once

#include <cstdint>
#include <span>

#include "core/EnumNames.h"

namespace twinsight {

// A scheduled freeze of a round: it fires when its participant finds the
// (position + 1)-th difference of the round. Type says who gets frozen.
class FrozenAction {
  public:
    enum class Type { player = 0, opponent = 1, none = 2 };
    // The position of an action that is not scheduled or already used.
    static constexpr std::int32_t kUnscheduled = -100;

    FrozenAction() = default;
    FrozenAction(Type type_, std::int32_t position_) : type(type_), position(position_) {}
    FrozenAction Clone() const { return *this; }

    bool operator==(const FrozenAction&) const = default;

    Type type = Type::none;
    std::int32_t position = kUnscheduled;
};

inline std::span<const EnumName<FrozenAction::Type>> EnumNamesOf(FrozenAction::Type) {
    static constexpr EnumName<FrozenAction::Type> names[] = {
        {"player", FrozenAction::Type::player},
        {"opponent", FrozenAction::Type::opponent},
        {"none", FrozenAction::Type::none}};
    return names;
}

}  // namespace twinsight
