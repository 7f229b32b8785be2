#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twinsight::cloud {

// A location in a database tree: the list of child keys from the root, and
// how a path is written in the store ("/a/b", the root being ""), so every
// part of the cloud agrees on them. Which keys are legal and how they sort
// are TreeKeys' rules, shared with the game's clients.
class TreePath {
  public:
    TreePath() = default;
    explicit TreePath(std::vector<std::string> keys) : keys_(std::move(keys)) {}

    // Parses "a/b/c" (leading, trailing and doubled "/" are ignored). Empty
    // optional with *error when a key is illegal (see TreeKeys::IsValid) or
    // the path is deeper than 32 levels.
    static std::optional<TreePath> Parse(std::string_view text, std::string* error);
    // Checks every key of an object (recursively); false with *error on the first bad one.
    static bool ValidateValueKeys(const nlohmann::json& value, std::string* error);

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
    // Writes a value with object members ordered by TreeKeys::Less.
    static std::string Dump(const nlohmann::json& value);
    // What the tree keeps of a value (see TreeValues::Normalize).
    static nlohmann::json Normalize(const nlohmann::json& value);
    // The child of value at path, or null.
    static nlohmann::json At(const nlohmann::json& value, const TreePath& path);
    // Parses untrusted text (see TreeValues::Parse): nullopt (with *error) when
    // malformed, followed by anything, or nested deeper than a client may write.
    static std::optional<nlohmann::json> Parse(const std::string& text, std::string* error);
    // True when text between quotes is JSON as it stands (printable ASCII,
    // no quote, no backslash): written and read without escaping.
    static bool PlainText(std::string_view text);
};

}  // namespace twinsight::cloud
