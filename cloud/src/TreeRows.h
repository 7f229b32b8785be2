#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TreePath.h"
#include "TreeStore.h"

namespace twinsight::cloud {

// How a tree is laid out as rows, for every store that keeps one row per leaf
// keyed by its path ("/a/b"): the rows a value becomes, the key range of a
// subtree, and the assembly of a node's value from its rows. Because "0"
// follows "/" in byte order, the range [key + "/", key + "0") holds exactly
// the descendants of key, so a subtree is one range of an ordered index.
class TreeRows {
  public:
    // The leaves of value below storeKey as (path, JSON text) pairs; empty
    // objects and nulls make no rows.
    static std::vector<std::pair<std::string, std::string>> Flatten(const nlohmann::json& value,
                                                                    const std::string& storeKey);
    // The half-open key range of the descendants of storeKey.
    static std::pair<std::string, std::string> DescendantRange(const std::string& storeKey);
    // The store keys of the node at path and of every node above it (the root
    // "" first): rows that must give way when the node is set, because a
    // value cannot hold children.
    static std::vector<std::string> SelfAndAncestors(const TreePath& path);

    // What a store does inside its open transaction for one request.
    struct Steps {
        // 1 when the node exists, 0 when absent, -1 (with *error) on a store error.
        std::function<int(const std::string& instance, const TreePath& path, std::string* error)>
            exists;
        // Replaces the node (null removes it); false with *error.
        std::function<bool(const std::string& instance, const TreePath& path,
                           const nlohmann::json& value, std::string* error)>
            set;
    };
    // Checks the request's conditions, then makes its writes (an update sets
    // each member), stopping at the first failure, which *outcome describes;
    // the caller undoes the request's part of the transaction then. True
    // when the whole request went through.
    static bool Apply(const TreeRequest& request, const Steps& steps, TreeOutcome* outcome);

    // Starts assembling the value of the node at storeKey.
    explicit TreeRows(std::string storeKey) : key_(std::move(storeKey)) {}
    // Adds one row of the node's range; false with *error when its text is not JSON.
    bool Add(std::string_view rowPath, std::string_view text, std::string* error);
    // The node's value as readers see it (null when no row was added).
    nlohmann::json Take();

  private:
    std::string key_;
    nlohmann::json value_;
};

}  // namespace twinsight::cloud
