#include "platform/services/TreeValues.h"

#include <algorithm>
#include <cmath>

#include "platform/services/TreeKeys.h"

namespace twinsight {

nlohmann::json TreeValues::Normalize(const nlohmann::json& value) {
    if (value.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            nlohmann::json child = Normalize(it.value());
            if (!child.is_null()) out[it.key()] = std::move(child);
        }
        return out.empty() ? nlohmann::json() : out;
    }
    if (value.is_array()) {
        // Lists are kept as objects keyed by index, so a gap stays a gap.
        nlohmann::json out = nlohmann::json::object();
        for (size_t i = 0; i < value.size(); ++i) {
            nlohmann::json child = Normalize(value[i]);
            if (!child.is_null()) out[std::to_string(i)] = std::move(child);
        }
        return out.empty() ? nlohmann::json() : out;
    }
    if (value.is_number_float() && !std::isfinite(value.get<double>())) return nlohmann::json();
    return value;
}

nlohmann::json TreeValues::ArraysFromObjects(nlohmann::json value) {
    if (!value.is_object()) return value;
    long long maxKey = -1;
    bool allNumbers = !value.empty();
    for (auto it = value.begin(); it != value.end(); ++it) {
        it.value() = ArraysFromObjects(std::move(it.value()));
        auto n = TreeKeys::Number(it.key());
        if (!n || *n < 0 || *n > 100000) {
            allNumbers = false;
        } else {
            maxKey = std::max(maxKey, *n);
        }
    }
    // Sparse keys stay an object, so a few far-apart indexes never turn into
    // a long list of nulls.
    if (!allNumbers || static_cast<long long>(value.size()) * 2 <= maxKey + 1) return value;
    nlohmann::json out = nlohmann::json::array();
    for (long long i = 0; i <= maxKey; ++i) {
        auto it = value.find(std::to_string(i));
        out.push_back(it == value.end() ? nlohmann::json() : std::move(*it));
    }
    return out;
}

const nlohmann::json* TreeValues::Child(const nlohmann::json& value, const std::string& key) {
    if (value.is_object()) {
        auto it = value.find(key);
        return it == value.end() ? nullptr : &*it;
    }
    if (value.is_array()) {
        auto n = TreeKeys::Number(key);
        if (n && *n >= 0 && static_cast<size_t>(*n) < value.size())
            return &value[static_cast<size_t>(*n)];
    }
    return nullptr;
}

}  // namespace twinsight
