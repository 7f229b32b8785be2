#include "platform/cloud/ListenedValue.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/cloud/CloudPath.h"
#include "platform/cloud/DatabaseReference.h"

namespace twinsight {

namespace {

// Lists become index-keyed objects and empty nodes vanish, as in the store.
nlohmann::json Normalize(const nlohmann::json& value) {
    if (value.is_object() || value.is_array()) {
        nlohmann::json out = nlohmann::json::object();
        if (value.is_object()) {
            for (auto it = value.begin(); it != value.end(); ++it) {
                nlohmann::json child = Normalize(it.value());
                if (!child.is_null()) out[it.key()] = std::move(child);
            }
        } else {
            for (size_t i = 0; i < value.size(); ++i) {
                nlohmann::json child = Normalize(value[i]);
                if (!child.is_null()) out[std::to_string(i)] = std::move(child);
            }
        }
        return out.empty() ? nlohmann::json() : out;
    }
    if (value.is_number_float() && !std::isfinite(value.get<double>())) return nullptr;
    return value;
}

bool SmallIndex(const std::string& key, long long& n) {
    if (key.empty() || key.size() > 6 || (key[0] == '0' && key.size() > 1)) return false;
    n = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return n <= 100000;
}

// Objects whose keys are all small whole numbers, more than half of the slots
// filled, read back as arrays: the same rule the cloud's reads follow.
nlohmann::json ArraysFromObjects(nlohmann::json value) {
    if (!value.is_object()) return value;
    long long maxKey = -1;
    bool allNumbers = !value.empty();
    for (auto it = value.begin(); it != value.end(); ++it) {
        it.value() = ArraysFromObjects(std::move(it.value()));
        long long n = 0;
        if (!SmallIndex(it.key(), n)) {
            allNumbers = false;
        } else {
            maxKey = std::max(maxKey, n);
        }
    }
    if (!allNumbers || static_cast<long long>(value.size()) * 2 <= maxKey + 1) return value;
    nlohmann::json out = nlohmann::json::array();
    for (long long i = 0; i <= maxKey; ++i) {
        auto it = value.find(std::to_string(i));
        out.push_back(it == value.end() ? nlohmann::json() : std::move(*it));
    }
    return out;
}

std::vector<std::string> Segments(const std::string& path, bool& ok) {
    std::vector<std::string> out = CloudPath::Split(path);
    ok = true;
    for (const auto& segment : out)
        if (!DatabaseReference::IsValidSegment(segment)) ok = false;
    return out;
}

// Sets value at keys below node; removes emptied parents on the way back.
void SetBelow(nlohmann::json& node, const std::vector<std::string>& keys, size_t i,
              const nlohmann::json& value) {
    if (i == keys.size()) {
        node = value;
        return;
    }
    if (!node.is_object()) {
        if (value.is_null()) return;
        node = nlohmann::json::object();
    }
    nlohmann::json& child = node[keys[i]];
    SetBelow(child, keys, i + 1, value);
    if (child.is_null()) node.erase(keys[i]);
    if (node.empty()) node = nullptr;
}

}  // namespace

void ListenedValue::SetAt(const std::string& path, const nlohmann::json& value) {
    bool ok = true;
    SetBelow(tree_, Segments(path, ok), 0, Normalize(value));
}

bool ListenedValue::ApplyPut(const nlohmann::json& eventData) {
    if (!eventData.is_object() || !eventData.contains("path") || !eventData["path"].is_string())
        return false;
    const std::string path = eventData["path"].get<std::string>();
    bool ok = true;
    Segments(path, ok);
    if (!ok) return false;
    SetAt(path, eventData.contains("data") ? eventData["data"] : nlohmann::json());
    return true;
}

bool ListenedValue::ApplyPatch(const nlohmann::json& eventData) {
    if (!eventData.is_object() || !eventData.contains("path") || !eventData["path"].is_string())
        return false;
    auto data = eventData.find("data");
    if (data == eventData.end() || !data->is_object()) return false;
    const std::string base = eventData["path"].get<std::string>();
    bool ok = true;
    Segments(base, ok);
    for (auto it = data->begin(); ok && it != data->end(); ++it) Segments(it.key(), ok);
    if (!ok) return false;
    for (auto it = data->begin(); it != data->end(); ++it) SetAt(base + "/" + it.key(), it.value());
    return true;
}

nlohmann::json ListenedValue::Value() const {
    return ArraysFromObjects(tree_);
}

}  // namespace twinsight
