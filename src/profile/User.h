#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/DailyEventsType.h"
#include "match/Boosters.h"
#include "platform/Lifetime.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/cloud/DatabaseReference.h"
#include "profile/DailyEvent.h"
#include "profile/DefaultProgress.h"
#include "profile/IslandChestPrize.h"
#include "profile/TournamentPrize.h"
#include "profile/TournamentStatistics.h"

namespace twinsight {

// The player's profile: coins, lives, boosters, progress, chests, settings,
// daily counters and the other per-account values. There is no local save:
// the record lives in the users database at "users" / uuid, is read once by
// the loading flow (fech) and every later change is written at once to its
// own child, then announced on the event bus. The in-memory object is the
// working copy between writes; it is only touched on the UI thread.
//
// Counters that other places also change (coins, boosters, lives, the star
// chest) are re-read from the store before writing and the new value is
// computed from the stored one, so a stale in-memory copy never overwrites
// a newer stored balance.
class User {
  public:
    // Completion of a profile operation: true when the write was stored.
    using OnComplete = std::function<void(bool status)>;
    // A list of (booster type, count); each type at most once.
    using BoosterList = std::vector<std::pair<Boosters::Type, std::int32_t>>;

    // The lives maximum; lives lie in 0 .. kMaxLives.
    static constexpr std::int32_t kMaxLives = 5;

    // The object defaults (before any profile is loaded).
    User();

    // --- Loading and creation (cloud persistence).
    // Loads the profile of account `uuid` from "users" / uuid, or creates it
    // when there is no record (or the stored value is not an object).
    // onComplete(true) once a profile is in memory; false when the read or
    // the creation write failed.
    void fech(const std::string& uuid, OnComplete onComplete);
    // Stores a new profile for `uuid` (100 coins, 5 lives, one booster of
    // each kind, a random default name and avatar), replacing what is there.
    void createUser(const std::string& uuid, OnComplete onComplete);

    // --- Coins, boosters, lives.
    // Adds to the stored balance (re-read first) and takes that as the
    // in-memory balance; completion true after it is stored, none when the
    // read or write failed.
    void AddCoins(std::int32_t addedCoins, OnComplete onComplete = nullptr);
    // Spends from the in-memory balance: completion true/false at once from
    // that check; after a true one the stored balance (re-read) less the
    // spending is written, and taken as the in-memory one, when it covers the
    // spending. A false one writes nothing.
    // Offline: the no-internet popup, no change, no completion.
    void RemoveCoins(std::int32_t removedCoins, const std::string& target, OnComplete onComplete);
    // Adds boosters to the stored stock (re-read first); a kind without a
    // stored member starts from 0. Completion true after the update is
    // stored; none when the read or the write failed (nothing is written
    // over a stock that could not be read).
    void AddBoosters(const BoosterList& boosters, OnComplete onComplete = nullptr);
    // Takes boosters from the in-memory stock (completion true/false at once,
    // false leaving the whole stock as it was) and then from the store.
    // Offline: popup, no change, no completion.
    void RemoveBoosters(const BoosterList& boosters, OnComplete onComplete);
    // Adds toRemove (negative takes lives away) to the stored lives, clamped
    // to 0 .. 5; nothing while unlimited lives run.
    void RemoveAddLives(std::int32_t toRemove);
    // Restarts the life-regeneration period now, or keeps its phase when
    // addRest is true.
    void SetLastLoseLiveTime(bool addRest);
    // Fills the lives and extends (or starts) the unlimited-lives period by
    // `seconds`; completion with the write's result.
    void AddImmortalityTime(std::int64_t seconds, OnComplete onComplete);

    // --- Purchases.
    // What one paid purchase gives.
    struct PurchaseGrant {
        // Coins added to the stored balance (also 0); none: coins untouched.
        std::optional<std::int32_t> coins;
        // Each kind at most once; a count of 0 still writes the stock.
        BoosterList boosters;
        // Hours of unlimited lives as seconds, granted as AddImmortalityTime
        // does (the lives filled, the regeneration restarted); none: lives
        // untouched.
        std::optional<std::int64_t> immortalitySeconds;
        bool removeAds = false;
    };
    // How many granted transactions the record remembers (the newest).
    static constexpr size_t kGrantedPurchasesKept = 20;
    // Grants a purchase with one update of the record that also notes
    // `transactionId` under "granted_purchases", so a grant that was stored
    // is never stored again, even when the game ended before the store heard
    // of it. Counters are computed from the stored record as AddCoins,
    // AddBoosters and RemoveAddLives compute theirs, with the same analytics,
    // log lines and events. A transaction the record already holds changes
    // nothing. Completion true once stored (or found granted); none when the
    // read or the write failed.
    void GrantPurchase(const std::string& transactionId, const PurchaseGrant& grant,
                       OnComplete onComplete);
    // Whether the loaded record (or a grant since) holds `transactionId`.
    bool HasGrantedPurchase(const std::string& transactionId) const;

    // --- Progress and chests.
    // The next game to play: the largest passed game id + 1, or 0.
    std::int32_t GetLastNotPassedDefaultGame() const;
    // Records game `id` as passed (points x 1000 truncated, stars as given),
    // adds the stars to the star chest and asks for a tournament re-check.
    // Offline: popup, no completion.
    void SaveProgress(std::int32_t id, float points, double stars, OnComplete onComplete);
    void IncrementStarChestProgress(double stars);
    void RemoveFromStarChestProgress(std::int32_t value, OnComplete onComplete);
    void IncrementStarChestOpenedProgress();
    void SetIslandChestPrize(const std::string& range, bool value, OnComplete onComplete);

    // --- Plain setters: in-memory first, event, then the write.
    void SetSound(bool value, OnComplete onComplete = nullptr);
    void SetMusic(bool value, OnComplete onComplete = nullptr);
    void SetFacebookPrize(OnComplete onComplete = nullptr);
    void SetCurrentTournament(const std::string& id, OnComplete onComplete = nullptr);
    void SetAdsRemoved(OnComplete onComplete = nullptr);
    void RemoveTournamentPrize(const std::string& key, OnComplete onComplete = nullptr);
    void SetCounterDailyBonus(std::int64_t value);
    void AddCounterDailyBonus(std::int64_t value);
    void SetLastTimeDailyBonus(std::int64_t value);
    void SetLastTimeDailySpin(std::int64_t value);
    void IncrementDailySpinCount();
    void SetNeedUpdateName(bool value);
    void SetPromo1Timer();
    void IncrementRewardedAds();

    // --- Confirmed setters: the in-memory value changes only after the
    // write succeeded. Offline: popup, no completion.
    void SetName(const std::string& name, OnComplete onComplete);
    void SetImg(const std::string& img, OnComplete onComplete);

    // --- Daily events.
    void SaveDailyEvent(CONFIG::DailyEventsType type, double value);
    void ClearDailyEvents();
    void SetDailyEventCollectedForDay();
    // Whether today's task prize is already collected ("day_" + today's day
    // number in daily_events_collected_prizes).
    bool IsDailyEventCollectedForToday() const;

    // --- The special offer.
    // Whether the configured offer (Config promo1) runs now on the server
    // clock and promo1_timer; when a new period is due it restarts the
    // timer (SetPromo1Timer) and counts as active.
    bool IsPromo1Active();

    // The rewarded-video counts that are reported as milestones.
    static const std::vector<std::int32_t>& RewardedAdsMilestones();

    // Fields, in the record's order.
    std::string img = "users_images/default*crocodile.jpg";
    std::string name = "NoName";
    std::string uuid = "XXxxXxxXXxxXXxxXXxxXXxxXXxxX";
    std::int32_t coins = 0;
    std::int32_t lives = 0;
    bool music = true;
    bool sound = true;
    std::int32_t star_chest = 0;
    std::int32_t star_chest_opened = 0;
    IslandChestPrize island_chest_prize;
    std::int64_t first_login = 0;
    Boosters boosters;
    std::int64_t last_lose_live_time = 0;
    std::int64_t immortality_time = 0;
    bool facebook_login_prize_collected = false;
    std::string current_tournament;
    std::int64_t last_time_dayli_bunus = 0;
    std::int64_t counter_dayli_bunus = 0;
    std::int64_t last_time_dayli_spin = 0;
    std::int64_t counter_dayli_spin = 0;
    std::int64_t adv_video_on_fail = 0;
    std::int64_t promo1_timer = 0;
    bool need_update_name = false;
    std::string ip;
    std::int32_t rewarded_ads = 0;
    std::int32_t rate_date = 0;
    std::int32_t rate_level = 0;
    std::vector<USER::DailyEvent> daily_events;
    std::vector<TournamentPrize> tournament_prizes;
    DefaultProgress default_progress;
    TournamentStatistics tournament_statistics;
    std::vector<std::string> daily_events_collected_prizes;
    bool isAdsRemoved = false;
    // The newest granted purchase transactions, oldest first.
    std::vector<std::string> granted_purchases;

    // Fills the fields from a stored record (an object); uuid is always the
    // account id the record was read for. Public for the profile record's
    // fuzz target; the game reaches it through fech.
    void ParceRecord(const nlohmann::json& record, const std::string& accountId);

  private:
    // Every field to its value for a record that lacks the member.
    void ResetToAbsent();
    // Takes a stored count of booster member `member` as the in-memory one.
    void TakeBoosterCount(const std::string& member, const nlohmann::json& count);

    // "users" / uuid; an invalid handle (every operation fails) when uuid is
    // empty or cannot name a node.
    DatabaseReference Record() const;
    // A member below the record ("coins", "progress/default/game_3"); the
    // record itself for "".
    DatabaseReference Member(const std::string& path) const;
    // parent / key, refusing a key that is empty or holds "/".
    DatabaseReference Entry(const std::string& parent, const std::string& key) const;
    // Writes one member. A failure is logged and reported false; once it is
    // stored, `then` (may be null) runs — only while this profile exists —
    // and true is reported. onComplete may be null.
    void Write(const std::string& member, const nlohmann::json& value, OnComplete onComplete,
               std::function<void()> then = nullptr);
    // Write of a counted value (see ProfileLedger), announced with the
    // change it makes once stored.
    void WriteCounted(const std::string& member, const nlohmann::json& value, std::int64_t change,
                      const char* operation, OnComplete onComplete);
    // Whether the island chest of `range` is marked collected in memory.
    bool IslandChestCollected(const std::string& range) const;
    void SetConfirmed(const std::string& member, const std::string& value, std::string User::*field,
                      const char* event, OnComplete onComplete);
    static void Report(const OnComplete& onComplete, bool status);

    // The value a read-modify-write stores; nullopt stores nothing.
    using Written = std::optional<nlohmann::json>;
    // One read-modify-write of a counter that other places also change.
    struct Change {
        const char* operation;  // the operation's name, for the log
        std::string member;     // below the record: "coins"
        const char* what;       // for the log: "reading the <what>"
        // Update the named children of `member` instead of replacing it.
        bool children = false;
        // Turns the stored value into the one to write; may change the
        // in-memory copy (runs only while this profile exists).
        std::function<Written(const DataSnapshot& stored)> modify;
        // After the write is stored, with the written value; may be null.
        std::function<void(const nlohmann::json& written)> stored;
        // true once stored; never called on a failure.
        OnComplete onComplete;
    };
    // Reads `member`, writes what `modify` makes of it (nothing when it gives
    // nullopt; an update of no children counts as stored at once), then runs
    // `stored` and reports true. A failed read or write logs
    // "<operation>: reading|writing the <what> <reason>" and reports nothing,
    // so nothing is written over a value that could not be read.
    void ReadModifyWrite(Change change);
    void StartReadModifyWrite(Change change, std::shared_ptr<void> turn);
    // The read-modify-writes run one after the other.
    std::shared_ptr<void> TakeTurn();
    void NextTurn();
    std::deque<Change> turns_;
    bool turnTaken_ = false;

    // Completions that arrive after this profile is gone do nothing.
    Lifetime lifetime_;
};

}  // namespace twinsight
