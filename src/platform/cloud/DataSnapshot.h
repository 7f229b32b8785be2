#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace twinsight {

// A read-only copy of one database node as it was when read: its key and its
// JSON value (null when the node does not exist). Children are listed in the
// database's order (TreeKeys::Less: keys that are whole numbers first,
// numerically, then the others by byte order; arrays by index).
class DataSnapshot {
  public:
    DataSnapshot() = default;
    DataSnapshot(std::string key, nlohmann::json value);

    // The last segment of the node's path; "" for the root.
    const std::string& Key() const { return key_; }
    // The node's value; null when absent.
    const nlohmann::json& Value() const { return value_; }
    bool Exists() const { return !value_.is_null(); }

    // The node at a relative path ("a/b"); a snapshot of null when absent.
    DataSnapshot Child(const std::string& path) const;
    bool HasChild(const std::string& path) const;
    bool HasChildren() const;
    size_t ChildrenCount() const;
    // The direct children in database order.
    std::vector<DataSnapshot> Children() const;
    // The value as JSON text ("null" when absent).
    std::string GetRawJsonValue() const;

  private:
    std::string key_;
    nlohmann::json value_;
};

}  // namespace twinsight
