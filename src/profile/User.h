#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/Boosters.h"
#include "content/DailyEventsType.h"
#include "platform/Lifetime.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/cloud/DatabaseReference.h"
#include "profile/DailyEvent.h"
#include "profile/DefaultProgress.h"
#include "profile/GameProgress.h"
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
    // What the profile asks for after a change the tournament standings
    // depend on (the star chest, a confirmed name or avatar); installed by
    // the tournaments (TournamentManager.cpp), which the profile does not know.
    static void CheckStandingsWith(std::function<void()> check);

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

    // --- Purchases and prizes.
    // What one paid purchase or one prize gives.
    struct Grant {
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
    void GrantPurchase(const std::string& transactionId, const Grant& grant, OnComplete onComplete);
    // Whether the loaded record (or a grant since) holds `transactionId`.
    bool HasGrantedPurchase(const std::string& transactionId) const;

    // --- Prize claims. Each claim is one update of the record that grants
    // the prize and marks it taken (a chest's stars taken, a day noted
    // collected, a prize removed), computed from the record as stored at
    // the moment of the claim, so a game stopped at any point never leaves a
    // prize paid and still owed. A prize the stored record no longer owes
    // (the chest not full, the day collected, the prize gone) is not granted,
    // nor is a second claim of the same prize while one is under way; a
    // copy that believed the prize owed takes what the stored record holds.
    // Counters are computed as GrantPurchase computes them. Completion true
    // once stored; false when nothing was owed, a claim was under way, or
    // the read or the write failed.
    //
    // The full star chest of `stars` stars: `coins`, the stars taken (the
    // surplus stays), one more chest opened.
    void ClaimStarChest(std::int32_t coins, std::int32_t stars, OnComplete onComplete);
    // The island chest of `range`, earned and not yet collected: `coins`,
    // the chest noted collected.
    void ClaimIslandChest(const std::string& range, std::int32_t coins, OnComplete onComplete);
    // The tournament prize stored at "tournament_prizes" / `key`: `grant`
    // (may be empty: a prize of nothing), the prize removed.
    void ClaimTournamentPrize(const std::string& key, const Grant& grant, OnComplete onComplete);
    // The prize of the first Facebook sign-in, not yet collected: `coins`,
    // the prize noted collected.
    void ClaimFacebookPrize(std::int32_t coins, OnComplete onComplete);
    // The daily task of server day `day`, not yet collected on that day:
    // `grant`, the day noted collected and its progress entries removed
    // (all of them when `day` is today, as ClearDailyEvents does).
    void ClaimDailyTask(std::int64_t day, const Grant& grant, OnComplete onComplete);
    // The free spin, due when more than `freeRotation` seconds passed since
    // the stored last spin: `grant`, the spin noted at the server time now
    // and counted.
    void ClaimSpin(const Grant& grant, std::int64_t freeRotation, OnComplete onComplete);
    // The names of the claims, for ClaimUnderWay.
    static constexpr const char* kStarChestClaim = "star_chest";
    static constexpr const char* kFacebookPrizeClaim = "facebook_prize";
    static constexpr const char* kSpinClaim = "spin";
    static std::string DailyTaskClaim(std::int64_t day) {
        return "daily_task:day_" + std::to_string(day);
    }
    static std::string IslandChestClaim(const std::string& range) {
        return "island_chest:" + range;
    }
    static std::string TournamentPrizeClaim(const std::string& key) { return "tournament:" + key; }
    // Whether the claim named `claim` has been sent and not yet answered.
    bool ClaimUnderWay(const std::string& claim) const;

    // --- Progress and chests.
    // The next game to play: the largest passed game id + 1, or 0.
    std::int32_t GetLastNotPassedDefaultGame() const;
    // Records game `id` as passed (points x 1000 truncated, stars as given),
    // adds the stars to the star chest and asks for a tournament re-check.
    // The win counts at once (GetLastNotPassedDefaultGame moves on before
    // the cloud answers) and is kept on the device (preference
    // kKeptWinsPref) until the cloud has it: a save that fails, is never
    // answered or is cut short by the end of the game is stored at the next
    // chance (StoreKeptWins), once. Offline: popup, no completion.
    void SaveProgress(std::int32_t id, float points, double stars, OnComplete onComplete);
    // Stores the won games this device keeps for this profile and the cloud
    // has not confirmed yet; a game the stored record holds already is only
    // forgotten (its stars are not added again). The loading (fech) and the
    // map call it. Nothing while offline.
    void StoreKeptWins();
    // The preference that keeps won games not yet confirmed by the cloud:
    // {"<uuid>": {"<game id>": <progress as stored>}}.
    static constexpr const char* kKeptWinsPref = "won_games_to_store";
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
    // Entry(parent, key); a refused key is logged as `operation`'s unusable
    // `what` and reported false.
    DatabaseReference UsableEntry(const std::string& parent, const std::string& key,
                                  const char* operation, const char* what,
                                  const OnComplete& onComplete) const;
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
        // true once stored; never called on a failure unless
        // reportFailures is set.
        OnComplete onComplete;
        // Report false when the read or the write failed or `modify` gave
        // nullopt.
        bool reportFailures = false;
        // The ledger's reason and claim in force when the change was asked
        // for (set by ReadModifyWrite).
        std::string reason;
        long claim = 0;
    };
    // Reads `member`, writes what `modify` makes of it (nothing when it gives
    // nullopt; an update of no children counts as stored at once), then runs
    // `stored` and reports true. A failed read or write logs
    // "<operation>: reading|writing the <what> <reason>" and reports nothing
    // (false with reportFailures), so nothing is written over a value that
    // could not be read.
    void ReadModifyWrite(Change change);
    void StartReadModifyWrite(Change change, std::shared_ptr<void> turn);
    // The read-modify-writes run one after the other.
    std::shared_ptr<void> TakeTurn();
    void NextTurn();
    std::deque<Change> turns_;
    bool turnTaken_ = false;

    // The members of the record update that grants `grant` on top of the
    // stored `record`; takes the new coins, lives and unlimited-lives time
    // into this copy as it goes.
    nlohmann::json GrantUpdate(const DataSnapshot& record, const Grant& grant);
    // After the update that granted `grant` was stored: the booster counts
    // it wrote and the events.
    void TakeGranted(const Grant& grant, const nlohmann::json& update);
    // What a prize claim writes beside its grant, made from the stored
    // record: the members that mark the prize taken, or nullopt when the
    // record no longer owes it.
    using PrizeMarks = std::function<std::optional<nlohmann::json>(const DataSnapshot& record)>;
    void ForgetTournamentPrize(const std::string& key);
    // Notes "day_<n>" in daily_events_collected_prizes (once).
    void NoteDailyTaskCollected(const std::string& day);
    // The won games kept on the device for this profile.
    std::vector<GameProgress> KeptWins() const;
    void KeepWin(const GameProgress& progress);
    void ForgetKeptWin(std::int32_t id);
    // One write of a won game and its stars (see SaveProgress).
    void StoreWin(const GameProgress& progress, OnComplete onComplete);
    // One prize claim (see ClaimStarChest): reads the whole record, writes
    // the grant and `marks` in one update, then runs `taken` (may be null)
    // with the written update and reports.
    void ClaimPrize(const std::string& claim, const Grant& grant, PrizeMarks marks,
                    std::function<void(const nlohmann::json& update)> taken, OnComplete onComplete);

    // The claims sent and not yet answered.
    std::set<std::string> claimsUnderWay_;
    // The won games whose write is on its way.
    std::set<std::int32_t> winsUnderWay_;
    // Completions that arrive after this profile is gone do nothing.
    Lifetime lifetime_;
};

}  // namespace twinsight
