/*
 * Converts loosely typed JSON values into the number and text types of the configuration records.
 * Most numeric conversions go through AsNumber, which brings integers, fractions, booleans and
 * numeric text to a double, and are then rounded or cut and checked against the target range.
 * Failure travels as an empty optional, without exceptions. The keyed readers find the member
 * through Member, convert it and put the caller's default in place of an empty result.
 */
#include "content/ConfigValue.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace twinsight {

namespace {

// Reads any numeric-looking value as a double; integers beyond 2^53 lose
// precision, which no configuration value comes near.
std::optional<double> AsNumber(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) return static_cast<double>(value.get<std::uint64_t>());
        return static_cast<double>(value.get<std::int64_t>());
    }
    // Infinity and NaN are refused here, so the range checks further on never meet a NaN, for
    // which every comparison would be false.
    if (value.is_number_float()) {
        double d = value.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return d;
    }
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.empty()) return std::nullopt;
        char* end = nullptr;
        // strtod sets errno on overflow but never clears it, so an older error would otherwise
        // make good text fail.
        errno = 0;
        double d = std::strtod(text.c_str(), &end);
        while (end && (*end == ' ' || *end == '\t')) ++end;
        // The whole text must be a number: " 12 " gives 12, while "12 coins", a lone blank and
        // "inf" give nothing. "1e400" overflows and is refused as well.
        if (errno != 0 || end == text.c_str() || (end && *end != '\0') || !std::isfinite(d)) {
            return std::nullopt;
        }
        return d;
    }
    return std::nullopt;
}

// The test must come before the cast, because casting a double outside the target range is
// undefined behaviour. Callers round or cut first, so 2147483647.4 still fits as 2147483647. The
// 32-bit limits are exact as doubles; the 64-bit maximum is not, so ToInt64 has its own check.
template <typename T>
std::optional<T> InRange(double d) {
    if (d < static_cast<double>(std::numeric_limits<T>::min()) ||
        d > static_cast<double>(std::numeric_limits<T>::max())) {
        return std::nullopt;
    }
    return static_cast<T>(d);
}

}  // namespace

std::optional<std::int32_t> ConfigValue::ToInt32(const nlohmann::json& value) {
    // The JSON parser stores non-negative integers as unsigned, so they take the double path
    // below, which is exact for every 32-bit value.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(v);
    }
    auto d = AsNumber(value);
    if (!d) return std::nullopt;
    // nearbyint follows the default rounding mode: to nearest, halves to even.
    return InRange<std::int32_t>(std::nearbyint(*d));
}

// Integers skip the double path, which would turn 2^53 + 1 into 2^53. Only fractions, booleans and
// text go through it.
std::optional<std::int64_t> ConfigValue::ToInt64(const nlohmann::json& value) {
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    auto d = AsNumber(value);
    if (!d) return std::nullopt;
    // Rounds halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    double r = std::nearbyint(*d);
    // 2^63 itself is not representable; stay strictly inside.
    if (r < -9.2233720368547758e18 || r >= 9.2233720368547758e18) return std::nullopt;
    return static_cast<std::int64_t>(r);
}

// 2.9 gives 2 and -2.9 gives -2.
std::optional<std::int32_t> ConfigValue::TruncToInt32(const nlohmann::json& value) {
    auto d = AsNumber(value);
    if (!d) return std::nullopt;
    return InRange<std::int32_t>(std::trunc(*d));
}

std::optional<double> ConfigValue::ToDouble(const nlohmann::json& value) {
    return AsNumber(value);
}

std::optional<float> ConfigValue::ToFloat(const nlohmann::json& value) {
    auto d = AsNumber(value);
    if (!d) return std::nullopt;
    // Tested before the cast, as a double beyond the float range has no defined float value.
    if (std::fabs(*d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*d);
}

std::string ConfigValue::ToText(const nlohmann::json& value) {
    // Handled apart because dump() would put quotes around the text.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "";
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    return value.dump();
}

// The pointer leads into `object` and holds only while that object lives and keeps the member. A
// stored null gives a valid pointer to a null value, not nullptr.
const nlohmann::json* ConfigValue::Member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end()) return nullptr;
    return &*it;
}

std::int32_t ConfigValue::Int(const nlohmann::json& object, const char* key, std::int32_t def) {
    const auto* m = Member(object, key);
    if (!m) return def;
    return ToInt32(*m).value_or(def);
}

std::int64_t ConfigValue::Int64(const nlohmann::json& object, const char* key, std::int64_t def) {
    const auto* m = Member(object, key);
    if (!m) return def;
    return ToInt64(*m).value_or(def);
}

float ConfigValue::Float(const nlohmann::json& object, const char* key, float def) {
    const auto* m = Member(object, key);
    if (!m) return def;
    return ToFloat(*m).value_or(def);
}

std::string ConfigValue::Text(const nlohmann::json& object, const char* key,
                              const std::string& def) {
    const auto* m = Member(object, key);
    // A stored null counts as absent here; ToText alone would turn it into an empty string and the
    // default would be lost.
    if (!m || m->is_null()) return def;
    return ToText(*m);
}

}  // namespace twinsight
