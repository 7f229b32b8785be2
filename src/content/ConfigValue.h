#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace twinsight {

// Conversions of values read from the configuration tree into the field
// types of the configuration records. The tree is edited by operators, so a
// value may arrive as an integer, a fraction, a boolean or a numeric text;
// each is converted the way an ordinary numeric conversion would (fractions
// round to the nearest integer, halves to even). A value that cannot be
// converted (an object, a list, null, a text that is no number, or a number
// outside the target type) yields no value, and the record keeps its
// default, which is how a member of the wrong kind is treated like an absent
// one.
class ConfigValue {
  public:
    static std::optional<std::int32_t> ToInt32(const nlohmann::json& value);
    static std::optional<std::int64_t> ToInt64(const nlohmann::json& value);
    // Like ToInt32, but a fraction is truncated toward zero.
    static std::optional<std::int32_t> TruncToInt32(const nlohmann::json& value);
    static std::optional<double> ToDouble(const nlohmann::json& value);
    static std::optional<float> ToFloat(const nlohmann::json& value);
    // Text form of any value: a text as it is, null as "", anything else as
    // its JSON form (true/false as "True"/"False").
    static std::string ToText(const nlohmann::json& value);

    // The member `key` of `object` converted, or `def` when `object` is not an
    // object, the member is absent or it cannot be converted.
    static std::int32_t Int(const nlohmann::json& object, const char* key, std::int32_t def);
    static std::int64_t Int64(const nlohmann::json& object, const char* key, std::int64_t def);
    static float Float(const nlohmann::json& object, const char* key, float def);
    static std::string Text(const nlohmann::json& object, const char* key, const std::string& def);
    // The member when it is present (of any kind), else null.
    static const nlohmann::json* Member(const nlohmann::json& object, const char* key);
};

}  // namespace twinsight
