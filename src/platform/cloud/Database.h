#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/cloud/CloudResult.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/cloud/DatabaseReference.h"

namespace twinsight {

// One instance of the realtime JSON database (config, users or statistics).
// Game code reaches it through DatabaseReference handles; this interface
// holds the operations those handles forward to, addressed by a path below
// the instance root ("" is the root, "users/abc/coins" a node). Paths are
// validated by the handle before they get here.
//
// Every completion runs on the UI thread (through the main dispatcher) with
// success, failure (with a code) or cancellation, exactly once. Every call
// has a time-out; a lost connection is a failure. Calls are made from the UI
// thread too, like all game code.
class Database : public std::enable_shared_from_this<Database> {
  public:
    using Completion = std::function<void(const CloudResult&)>;
    using ValueCompletion = std::function<void(const CloudResult&, const DataSnapshot&)>;
    using PushCompletion = std::function<void(const CloudResult&, const std::string& key)>;
    using ListenerId = uint64_t;

    virtual ~Database() = default;

    // The instance for a database URL, created on first use and kept for the
    // run. `url` is an absolute URL ("http://host:port/db/users"), a path on
    // the default cloud ("/db/users") or a bare instance name ("users").
    static std::shared_ptr<Database> GetInstance(const std::string& url);
    // Replaces (or with null forgets) the instance kept for `url`; for tests
    // that need a fake database behind game code.
    static void SetInstance(const std::string& url, std::shared_ptr<Database> database);

    // Handles into this instance.
    DatabaseReference RootReference();
    DatabaseReference GetReference(const std::string& path);

    // The local-cache switches of a hosted realtime database. The game keeps
    // both off; they are recorded but change nothing (every read goes to the
    // cloud).
    void SetPersistenceEnabled(bool enabled) { persistence_ = enabled; }
    bool PersistenceEnabled() const { return persistence_; }

    // Operations (see DatabaseReference for their meaning).
    virtual void Get(const std::string& path, ValueCompletion done) = 0;
    virtual void Set(const std::string& path, const nlohmann::json& value, Completion done) = 0;
    virtual void Update(const std::string& path, const nlohmann::json& children,
                        Completion done) = 0;
    virtual void Push(const std::string& path, const nlohmann::json& value,
                      PushCompletion done) = 0;
    virtual void Remove(const std::string& path, Completion done) = 0;
    // Starts a value listener: `onValue` runs with the whole value first and
    // again after every change, until StopListening. A failure (refused,
    // connection lost, no keep-alive in time) is delivered once and ends the
    // listener. Returns an id for StopListening (never 0).
    virtual ListenerId Listen(const std::string& path, ValueCompletion onValue) = 0;
    // Ends a listener; its callback is not called again. Unknown ids are ignored.
    virtual void StopListening(ListenerId id) = 0;
    virtual void KeepSynced(const std::string& path, bool keep) {
        (void)path;
        (void)keep;
    }

  private:
    bool persistence_ = false;
};

}  // namespace twinsight
