#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/cloud/CloudResult.h"
#include "platform/cloud/DataSnapshot.h"

namespace twinsight {

class Database;

// A handle on one node of a database instance: the instance and a path. It is
// a cheap value; children are made from it with Child() and nothing is read
// or written until an operation is called. Completions run on the UI thread.
//
// A path is split at "/"; empty segments are dropped. A segment containing
// ".", "#", "$", "[" or "]" or a control character makes the handle invalid:
// every operation on it fails with CloudResult::kCodeInvalid (no request is
// sent).
class DatabaseReference {
  public:
    using Completion = std::function<void(const CloudResult&)>;
    using ValueCompletion = std::function<void(const CloudResult&, const DataSnapshot&)>;
    using PushCompletion = std::function<void(const CloudResult&, const std::string& key)>;
    using ListenerId = uint64_t;

    DatabaseReference() = default;  // a handle on nothing: every operation fails
    DatabaseReference(std::shared_ptr<Database> database, const std::string& path);

    // False for a default handle or a path with a forbidden segment.
    bool IsValid() const { return database_ != nullptr && valid_; }
    // The normalized path below the instance root: "" or "users/abc".
    const std::string& Path() const { return path_; }
    // The last segment; "" for the root.
    std::string Key() const;
    DatabaseReference Child(const std::string& path) const;
    DatabaseReference Parent() const;  // the root's parent is the root
    DatabaseReference Root() const;
    // A new child under a fresh push key (20 characters that sort in creation
    // order); nothing is written until SetValue.
    DatabaseReference Push() const;
    const std::shared_ptr<Database>& GetDatabase() const { return database_; }

    // Reads the node once; a missing node gives a snapshot of null.
    void GetValue(ValueCompletion done) const;
    // Replaces the node; null removes it.
    void SetValue(const nlohmann::json& value, Completion done = {}) const;
    // Sets the named children (a name may be a path "a/b") and leaves the
    // others untouched; `children` must be an object.
    void UpdateChildren(const nlohmann::json& children, Completion done = {}) const;
    // Adds `value` under a new key chosen by the cloud; `done` gets the key.
    void PushValue(const nlohmann::json& value, PushCompletion done = {}) const;
    void RemoveValue(Completion done = {}) const;
    // The value-changed listener: `onValue` gets the whole value at once and
    // after every change; a failure ends the listener (see Database::Listen).
    ListenerId AddValueChangedListener(ValueCompletion onValue) const;
    void RemoveValueChangedListener(ListenerId id) const;
    void KeepSynced(bool keep) const;

    // A fresh push key for the current time.
    static std::string NewPushKey();
    // True when `segment` may name a node.
    static bool IsValidSegment(const std::string& segment);

  private:
    void Fail(const std::function<void(const CloudResult&)>& report) const;

    std::shared_ptr<Database> database_;
    std::string path_;
    bool valid_ = true;
};

}  // namespace twinsight
