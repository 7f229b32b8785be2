/*
 * Typed reads from the string-keyed map: each getter takes the raw variant from Find and tests
 * which alternative it holds. A missing key and an unsuitable kind look the same to the caller,
 * and the map itself is left unchanged.
 */
#include "core/Payload.h"

#include <charconv>

namespace twinsight {

// The pointer refers into the map, so it is valid only until that entry is erased or the payload
// goes away.
const PayloadValue* Payload::Find(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

std::optional<std::string> Payload::GetString(const std::string& key) const {
    const PayloadValue* v = Find(key);
    if (v == nullptr) return std::nullopt;
    if (const auto* s = std::get_if<std::string>(v)) return *s;
    return std::nullopt;
}

std::optional<std::int32_t> Payload::GetInt(const std::string& key) const {
    const PayloadValue* v = Find(key);
    if (v == nullptr) return std::nullopt;
    if (const auto* i = std::get_if<std::int32_t>(v)) return *i;
    if (const auto* s = std::get_if<std::string>(v)) {
        std::int32_t out = 0;
        auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), out);
        // from_chars stops at the first character it cannot use, so the end test rejects "12a".
        if (ec == std::errc() && end == s->data() + s->size() && !s->empty()) return out;
    }
    return std::nullopt;
}

std::optional<Vec3> Payload::GetVector3(const std::string& key) const {
    const PayloadValue* v = Find(key);
    if (v == nullptr) return std::nullopt;
    if (const auto* p = std::get_if<Vec3>(v)) return *p;
    // An empty optional comes back as nullopt, like a missing key; GetOptionalVector3 tells the
    // two apart.
    if (const auto* o = std::get_if<std::optional<Vec3>>(v)) return *o;
    return std::nullopt;
}

std::optional<std::optional<Vec3>> Payload::GetOptionalVector3(const std::string& key) const {
    const PayloadValue* v = Find(key);
    if (v == nullptr) return std::nullopt;
    if (const auto* o = std::get_if<std::optional<Vec3>>(v)) return *o;
    if (const auto* p = std::get_if<Vec3>(v)) return std::optional<Vec3>(*p);
    return std::nullopt;
}

}  // namespace twinsight
