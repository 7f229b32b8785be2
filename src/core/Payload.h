#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "platform/engine/Vector.h"

namespace twinsight {

// The loosely typed value of a payload entry: a text, a 32-bit integer, a
// 3-vector or an optional 3-vector (a world position that may be absent).
using PayloadValue = std::variant<std::string, std::int32_t, Vec3, std::optional<Vec3>>;

// The string-keyed dictionary carried by events and popups. Senders fill it,
// receivers read it with the typed getters below, which return nullopt when
// the key is missing or holds another kind, so a receiver never trusts a
// sender blindly. An enumeration travels as its member name (or its value)
// and the receiver parses it back (Utils::ParseEnum).
class Payload {
  public:
    Payload() = default;
    Payload(std::initializer_list<std::pair<const std::string, PayloadValue>> entries)
        : values(entries) {}

    void Set(const std::string& key, PayloadValue value) { values[key] = std::move(value); }
    bool Has(const std::string& key) const { return values.count(key) != 0; }
    const PayloadValue* Find(const std::string& key) const;

    // The text under key; an integer is not converted (it is another kind).
    std::optional<std::string> GetString(const std::string& key) const;
    // The integer under key; a text holding a decimal number is accepted too,
    // since enumeration values may travel either way.
    std::optional<std::int32_t> GetInt(const std::string& key) const;
    // The vector under key; a present optional vector is accepted too.
    std::optional<Vec3> GetVector3(const std::string& key) const;
    // The optional vector under key: outer nullopt when the key is missing or
    // of another kind, inner nullopt when it was sent as "no position".
    std::optional<std::optional<Vec3>> GetOptionalVector3(const std::string& key) const;

    bool operator==(const Payload&) const = default;

    std::map<std::string, PayloadValue> values;
};

}  // namespace twinsight
