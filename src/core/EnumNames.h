#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace twinsight {

// One member of an enumeration: its name as written in data and payloads,
// and its value.
template <class E>
struct EnumName {
    std::string_view name;
    E value;
};

// An enumeration that travels as text declares its members once with a
// free function found by argument-dependent lookup:
//
//     inline std::span<const EnumName<Color>> EnumNamesOf(Color) {
//         static constexpr EnumName<Color> names[] = {{"red", Color::red}, ...};
//         return names;
//     }
//
// Utils::ParseEnum and Utils::EnumToString use that table.
template <class E>
concept NamedEnum = requires(E e) {
    { EnumNamesOf(e) } -> std::convertible_to<std::span<const EnumName<E>>>;
};

}  // namespace twinsight
