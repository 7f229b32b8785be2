/*
 * Gives read access to one node of the data tree as a key with its JSON value. Moving to a child
 * copies that subtree, so a snapshot stays valid without its parent. Objects and arrays are both
 * treated as keyed children, and null array slots count as absent.
 */
#include "platform/cloud/DataSnapshot.h"

#include <algorithm>

#include "platform/services/CloudPath.h"
#include "platform/services/TreeKeys.h"
#include "platform/services/TreeValues.h"

namespace twinsight {

namespace {

const nlohmann::json& NullValue() {
    static const nlohmann::json kNull;
    return kNull;
}

}  // namespace

DataSnapshot::DataSnapshot(std::string key, nlohmann::json value)
    : key_(std::move(key)), value_(std::move(value)) {}

DataSnapshot DataSnapshot::Child(const std::string& path) const {
    const nlohmann::json* node = &value_;
    std::string last = key_;
    for (const auto& segment : CloudPath::Split(path)) {
        node = TreeValues::Child(*node, segment);
        // A missing step becomes the shared null, so the walk goes on without a null pointer and
        // the result still carries the last segment as its key.
        if (!node) node = &NullValue();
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
        // For [5, null, 7] the count is 2, matching Children(), which yields the keys "0" and "2".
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
        // The tree's own key order replaces the JSON object's iteration order.
        std::sort(keys.begin(), keys.end(), TreeKeys::Less);
        out.reserve(keys.size());
        for (auto& k : keys) out.emplace_back(k, value_.at(k));
    } else if (value_.is_array()) {
        for (size_t i = 0; i < value_.size(); ++i)
            if (!value_[i].is_null()) out.emplace_back(std::to_string(i), value_[i]);
    }
    return out;
}

std::string DataSnapshot::GetRawJsonValue() const {
    // Compact output; invalid UTF-8 is replaced, where the default handler would throw.
    return value_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace twinsight
