#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace twinsight::cloud {

// A location in a database tree: the list of child keys from the root. It
// knows which keys are legal, how keys sort (whole numbers first, by value,
// then the rest by bytes) and how a path is written in the store ("/a/b",
// the root being ""), so every part of the cloud agrees on them.
class TreePath {
public:
    TreePath() = default;
    explicit TreePath(std::vector<std::string> keys) : keys_(std::move(keys)) {}

    // Parses "a/b/c" (leading, trailing and doubled "/" are ignored). Empty
    // optional with *error when a key is illegal ("..", ".", "$", "#", "[", "]",
    // control characters, longer than 768 bytes).
    static std::optional<TreePath> Parse(std::string_view text, std::string* error);
    // True when the key may name a child; *error says why not.
    static bool IsValidKey(std::string_view key, std::string* error);
    // Checks every key of an object (recursively); false with *error on the first bad one.
    static bool ValidateValueKeys(const nlohmann::json& value, std::string* error);
    // The ordering of children: whole-number keys first (numerically), then byte order.
    static bool KeyLess(const std::string& a, const std::string& b);

    const std::vector<std::string>& Keys() const { return keys_; }
    bool IsRoot() const { return keys_.empty(); }
    size_t Size() const { return keys_.size(); }
    TreePath Child(const std::string& key) const;
    TreePath Concat(const TreePath& tail) const;
    // True when this path equals other or lies below it.
    bool StartsWith(const TreePath& other) const;
    // The keys after prefix (which must be a prefix).
    TreePath After(const TreePath& prefix) const;
    // "/a/b" for the store, "" for the root.
    std::string StoreKey() const;
    // "/a/b" for event streams, "/" for the root.
    std::string EventText() const;
    bool operator==(const TreePath& other) const { return keys_ == other.keys_; }

private:
    std::vector<std::string> keys_;
};

// JSON helpers shared by the store, the event streams and the HTTP layer.
class TreeJson {
public:
    // Writes a value with object members ordered by TreePath::KeyLess.
    static std::string Dump(const nlohmann::json& value);
    // The value with nulls, empty objects and empty arrays removed (what the tree
    // keeps); null when nothing is left.
    static nlohmann::json Normalize(const nlohmann::json& value);
    // The child of value at path, or null.
    static nlohmann::json At(const nlohmann::json& value, const TreePath& path);
    // Objects whose keys are all small whole numbers, more than half of the
    // slots filled, read back as arrays (how lists travel through the tree).
    static nlohmann::json ArraysFromObjects(nlohmann::json value);
    // Parses untrusted text; nullopt (with *error) when malformed.
    static std::optional<nlohmann::json> Parse(const std::string& text, std::string* error);
};

}  // namespace twinsight::cloud
