/*
 * Maintains a JSON tree from put and patch events. ApplyPut and ApplyPatch check an event and then
 * write through SetAt, which normalizes the value and descends with SetBelow; Value converts the
 * tree to the form readers expect.
 */
#include "platform/cloud/ListenedValue.h"

#include <vector>

#include "platform/services/CloudPath.h"
#include "platform/services/TreeKeys.h"
#include "platform/services/TreeValues.h"

namespace twinsight {

namespace {

std::vector<std::string> Segments(const std::string& path, bool& ok) {
    std::vector<std::string> out = CloudPath::Split(path);
    // No node of the tree lies deeper; a longer path is not the cloud's.
    ok = out.size() <= TreeValues::kMaxTreeDepth;
    for (const auto& segment : out)
        if (!TreeKeys::IsValid(segment)) ok = false;
    return out;
}

// Sets value at keys below node; removes emptied parents on the way back.
void SetBelow(nlohmann::json& node, const std::vector<std::string>& keys, size_t i,
              const nlohmann::json& value) {
    if (i == keys.size()) {
        node = value;
        return;
    }
    // Writing below a plain value replaces it with an object, while removing something below it
    // changes nothing.
    if (!node.is_object()) {
        if (value.is_null()) return;
        node = nlohmann::json::object();
    }
    // operator[] creates a missing child as null. If it is still null after the recursion it is
    // erased, so removing "/a/b" from {"a":{"b":1}} empties "a", then the root, and leaves null.
    nlohmann::json& child = node[keys[i]];
    SetBelow(child, keys, i + 1, value);
    if (child.is_null()) node.erase(keys[i]);
    if (node.empty()) node = nullptr;
}

}  // namespace

void ListenedValue::SetAt(const std::string& path, const nlohmann::json& value) {
    bool ok = true;
    SetBelow(tree_, Segments(path, ok), 0, TreeValues::Normalize(value));
}

bool ListenedValue::ApplyPut(const nlohmann::json& eventData) {
    if (!eventData.is_object() || !eventData.contains("path") || !eventData["path"].is_string())
        return false;
    const std::string path = eventData["path"].get<std::string>();
    bool ok = true;
    Segments(path, ok);
    if (!ok) return false;
    // An event without "data" counts as null and removes the node.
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
    // The base and the keys are checked before the first write, so a bad key cannot leave half a
    // patch applied.
    for (auto it = data->begin(); ok && it != data->end(); ++it) Segments(it.key(), ok);
    if (!ok) return false;
    for (auto it = data->begin(); it != data->end(); ++it) SetAt(base + "/" + it.key(), it.value());
    return true;
}

// The tree itself keeps its index-keyed objects, so later events can still address a list item by
// its key.
nlohmann::json ListenedValue::Value() const {
    return TreeValues::ArraysFromObjects(tree_);
}

}  // namespace twinsight
