#include "platform/cloud/DataSnapshot.h"

#include <algorithm>
#include <optional>

#include "platform/cloud/CloudPath.h"

namespace twinsight {

namespace {

// Keys that read as whole numbers (no sign tricks, no leading zeros, up to
// 18 digits) sort by value, as the cloud orders them.
std::optional<long long> KeyNumber(const std::string& key) {
    if (key.empty() || key.size() > 18) return std::nullopt;
    size_t start = key[0] == '-' ? 1 : 0;
    if (start == key.size()) return std::nullopt;
    if (key[start] == '0' && key.size() > start + 1) return std::nullopt;
    if (key == "-0") return std::nullopt;
    long long v = 0;
    for (size_t i = start; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') return std::nullopt;
        v = v * 10 + (key[i] - '0');
    }
    return start ? -v : v;
}

const nlohmann::json& NullValue() {
    static const nlohmann::json kNull;
    return kNull;
}

// The direct child `key` of value, or null.
const nlohmann::json& ChildOf(const nlohmann::json& value, const std::string& key) {
    if (value.is_object()) {
        auto it = value.find(key);
        return it == value.end() ? NullValue() : *it;
    }
    if (value.is_array()) {
        auto n = KeyNumber(key);
        if (n && *n >= 0 && static_cast<size_t>(*n) < value.size())
            return value[static_cast<size_t>(*n)];
    }
    return NullValue();
}

}  // namespace

DataSnapshot::DataSnapshot(std::string key, nlohmann::json value)
    : key_(std::move(key)), value_(std::move(value)) {}

bool DataSnapshot::KeyLess(const std::string& a, const std::string& b) {
    auto na = KeyNumber(a);
    auto nb = KeyNumber(b);
    if (na && nb) return *na < *nb;
    if (na) return true;
    if (nb) return false;
    return a < b;
}

DataSnapshot DataSnapshot::Child(const std::string& path) const {
    const nlohmann::json* node = &value_;
    std::string last = key_;
    for (const auto& segment : CloudPath::Split(path)) {
        node = &ChildOf(*node, segment);
        last = segment;
    }
    return DataSnapshot(last, *node);
}

bool DataSnapshot::HasChild(const std::string& path) const {
    return Child(path).Exists();
}

bool DataSnapshot::HasChildren() const {
    return ChildrenCount() > 0;
}

size_t DataSnapshot::ChildrenCount() const {
    if (value_.is_object()) return value_.size();
    if (value_.is_array()) {
        return static_cast<size_t>(std::count_if(value_.begin(), value_.end(),
                                                 [](const auto& v) { return !v.is_null(); }));
    }
    return 0;
}

std::vector<DataSnapshot> DataSnapshot::Children() const {
    std::vector<DataSnapshot> out;
    if (value_.is_object()) {
        std::vector<std::string> keys;
        keys.reserve(value_.size());
        for (auto it = value_.begin(); it != value_.end(); ++it) keys.push_back(it.key());
        std::sort(keys.begin(), keys.end(), KeyLess);
        out.reserve(keys.size());
        for (auto& k : keys) out.emplace_back(k, value_.at(k));
    } else if (value_.is_array()) {
        for (size_t i = 0; i < value_.size(); ++i)
            if (!value_[i].is_null()) out.emplace_back(std::to_string(i), value_[i]);
    }
    return out;
}

std::string DataSnapshot::GetRawJsonValue() const {
    return value_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace twinsight
