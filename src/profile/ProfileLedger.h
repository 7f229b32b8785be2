#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace twinsight {

// What the game announces of its changes to the stored profile's counted
// values — coins, lives, boosters, the star chest and its openings, the
// island chests and daily tasks collected — so that a watcher (the
// explorer's ledger check) can match every change the store shows with
// exactly one grant or spend. The profile operations announce each change
// once its write is stored, as what the write changed from what it read
// (or, for a plain write, from the value it replaced), under the reason in
// force when the operation was called: a prize's claim names itself
// ("star chest prize") and, with a Claim, ties the grants it pays to the
// counter it consumes. Writes under way are counted, so a watcher compares
// only when none are. UI thread only; nothing is kept without a listener.
class ProfileLedger {
  public:
    // Counted paths below the record ("coins", "boosters/hint",
    // "island_chest_prize/0-9") and how each changed; flags count 1 when set.
    using Changes = std::map<std::string, std::int64_t>;
    struct Entry {
        std::string account;
        std::string reason;
        long claim = 0;  // the claim it belongs to; 0: none
        Changes changes;
        bool created = false;  // a new record replaced whatever was stored
    };
    using Listener = std::function<void(const Entry&)>;

    // The one listener (null: none).
    static void SetListener(Listener listener);
    static void Announce(Entry entry);

    // A prize's claim: grants and the consumption of what it pays for,
    // announced under its reason and number while a Scope of it lives.
    class Claim {
      public:
        explicit Claim(std::string reason);
        const std::string& Reason() const { return reason_; }
        long Number() const { return number_; }

      private:
        std::string reason_;
        long number_;
    };
    // Puts a claim in force for the operations called while it lives.
    class Scope {
      public:
        explicit Scope(const Claim& claim);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        std::string reason_;
        long claim_;
    };
    // The reason in force, else `fallback` (the operation's own name).
    static std::string Reason(const char* fallback);
    static long ClaimInForce();

    // Held by a write that may change counted values until it has answered
    // (or was given up): the count of writes under way.
    static std::shared_ptr<void> WriteUnderWay();
    static int WritesUnderWay();

    // The counted values of a stored profile record.
    static Changes Counted(const nlohmann::json& record);
    // What writing `written` at `member` (its children when `children`)
    // changes in the counted values, against what was read there.
    static Changes Difference(const std::string& member, bool children, const nlohmann::json& read,
                              const nlohmann::json& written);
};

}  // namespace twinsight
