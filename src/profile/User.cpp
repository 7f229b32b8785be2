/*
 * Holds the player's profile as a copy in memory of one cloud record and keeps the two in step.
 * fech reads the record and fills the fields, or creates a new profile when none is stored. Coins,
 * boosters and lives are then changed by read-modify-write operations that run one after another
 * through a queue, while plain settings change the field and write its member directly. Purchases,
 * prize claims and won games use the same queue with one update of several members, so a grant and
 * its mark are stored together. Callbacks that touch the profile first check through lifetime_
 * that it still exists.
 */
#include "profile/User.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "content/Config.h"
#include "content/DailyEvents.h"
#include "core/App.h"
#include "core/AudioManager.h"
#include "core/EventsManager.h"
#include "core/Extensions.h"
#include "core/Utils.h"
#include "platform/cloud/DatabaseReference.h"
#include "platform/engine/Dispatcher.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "profile/ProfileLedger.h"

namespace twinsight {

namespace {

// Server time in seconds, so waits and periods do not hang on the device's clock.
std::int64_t Now() {
    return App::Instance().serverTime();
}

void Raise(const char* event) {
    App::Instance().eventsManager->TriggerEvent(event);
}

// One check shared by all profiles, kept in a function so that it exists whenever it is first
// asked for. While it is empty, AskTournamentCheck does nothing.
std::function<void()>& StandingsCheck() {
    static std::function<void()> check;
    return check;
}

void AskTournamentCheck() {
    if (StandingsCheck()) StandingsCheck()();
}

// A stored counter: a number or a numeric text; absent gives `absent`.
std::int32_t StoredInt(const DataSnapshot& snapshot, std::int32_t absent) {
    if (!snapshot.Exists()) return absent;
    // The lone value is wrapped in an object with one member, so that it is read by the same rules
    // as the members of a whole record.
    return Utils::GetValueInt(nlohmann::json{{"value", snapshot.Value()}}, "value", absent);
}

// A stored time or count; absent gives `absent`.
std::int64_t StoredLong(const DataSnapshot& snapshot, std::int64_t absent) {
    if (!snapshot.Exists()) return absent;
    return Utils::GetValueLong(nlohmann::json{{"value", snapshot.Value()}}, "value", absent);
}

// The record's booster stock, as the prefix of its members' paths.
constexpr std::string_view kBoostersMember = "boosters/";
constexpr const char* kFacebookPrizeMember = "facebookLoginPrizeCollected";

// Sums are formed in 64 bits and brought back here: 2147483647 + 100 stays at 2147483647 instead
// of overflowing.
std::int32_t Clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Float points to the stored whole thousandths, truncated toward zero.
std::int32_t Thousandths(float points) {
    // Worked out in double: 12.3456 points become 12345. The clamp to 2.0e9 keeps the cast within
    // range, and NaN or infinity gives 0.
    const double value = static_cast<double>(points) * 1000.0;
    if (!std::isfinite(value)) return 0;
    return Clamp32(static_cast<std::int64_t>(std::trunc(std::clamp(value, -2.0e9, 2.0e9))));
}

// A star chest holding `stored` after a game won with `stars` more.
std::int32_t StarChestWith(std::int32_t stored, double stars) {
    // Fractions of a star are dropped before adding: a chest of 10 and 2.9 stars give 12. Stars
    // that are not finite add nothing.
    const double whole = std::isfinite(stars) ? std::trunc(std::clamp(stars, -1.0e9, 1.0e9)) : 0.0;
    return Clamp32(static_cast<std::int64_t>(stored) + static_cast<std::int64_t>(whole));
}

std::string Today() {
    // The same form of key that ClaimDailyTask builds from its day, so marks and entries written
    // by either are found by the other.
    return "day_" + std::to_string(CONFIG::DailyEvents::GetTotalDayOrder());
}

void LogCoinsEarned(std::int32_t addedCoins) {
    AnalyticsSink::Cloud().LogEvent("earn_virtual_currency",
                                    {{"virtual_currency_name", "coin"}, {"value", addedCoins}});
}

// Stored lives plus `delta`, clamped to 0 .. kMaxLives, with the lives log.
std::int32_t LivesAfter(std::int32_t stored, std::int32_t delta) {
    // The delta is signed: 3 lives and -1 give 2, while 0 and -1 stay at 0. Adding kMaxLives fills
    // up from any stored count of 0 or more.
    const std::int64_t next = static_cast<std::int64_t>(stored) + delta;
    Log::Info("this.lives " + std::to_string(next) + "  " + std::to_string(next));
    const auto lives =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(next, 0, User::kMaxLives));
    Log::Info("this.lives0 " + std::to_string(lives));
    return lives;
}

// The children of a stored booster stock that adding `list` writes: the
// stored member of each kind (its name matched without regard to case) at
// stored + count.
nlohmann::json BoosterUpdate(const nlohmann::json& storedStock, const User::BoosterList& list) {
    const nlohmann::json stored = storedStock.is_object() ? storedStock : nlohmann::json::object();
    nlohmann::json update = nlohmann::json::object();
    for (const auto& [type, count] : list) {
        // Other kinds are skipped here, so they cannot create a member in the stored stock.
        if (type != Boosters::Type::hint && type != Boosters::Type::radar &&
            type != Boosters::Type::frozen)
            continue;
        const std::string typeName = Utils::EnumToString(type);
        std::string member = typeName;
        std::int32_t base = 0;
        for (const auto& [key, value] : stored.items()) {
            // The stored name is lowercased but the kind's name is not, so the names of the three
            // kinds must be lower case. The stored spelling is kept: "Hint" at 2 plus 3 is written
            // as "Hint": 5, not as a second member "hint".
            if (Utils::ToLower(key) == typeName) {
                member = key;
                base = Utils::GetValueInt(stored, key, 0);
                break;
            }
        }
        // A type without a stored member starts from 0 rather than being
        // dropped while the purchase reports success.
        update[member] = Clamp32(static_cast<std::int64_t>(base) + count);
    }
    return update;
}

// The transaction ids a stored "granted_purchases" holds: a list, or the
// object a list with gaps reads back as; anything else holds none.
std::vector<std::string> GrantedPurchases(const nlohmann::json& stored) {
    std::vector<std::string> ids;
    // Without this test a bare text would be iterated as a single element and taken for an id.
    if (!stored.is_array() && !stored.is_object()) return ids;
    for (const auto& id : stored)
        if (id.is_string()) ids.push_back(id.get<std::string>());
    return ids;
}

}  // namespace

User::User() = default;

void User::CheckStandingsWith(std::function<void()> check) {
    // Replaces the check for every profile, as it is shared between them.
    StandingsCheck() = std::move(check);
}

const std::vector<std::int32_t>& User::RewardedAdsMilestones() {
    static const std::vector<std::int32_t> milestones = {10, 20, 30, 40,  50, 60,
                                                         70, 80, 90, 100, 200};
    return milestones;
}

DatabaseReference User::Record() const {
    // An empty id would address the whole users node; such a handle refuses
    // every operation instead.
    if (uuid.empty() || !DatabaseReference::IsValidSegment(uuid)) return DatabaseReference();
    return Config::USERS_REFERENCE().Child(uuid);
}

DatabaseReference User::Member(const std::string& path) const {
    DatabaseReference record = Record();
    // An invalid handle is passed on as it is, so a profile without a usable id refuses each
    // operation built on this. An empty path means the record itself, which the changes of several
    // members rely on.
    if (!record.IsValid() || path.empty()) return record;
    return record.Child(path);
}

DatabaseReference User::Entry(const std::string& parent, const std::string& key) const {
    // Keys name one child; an empty key or one with "/" would address the
    // parent itself or a node deeper down.
    if (key.empty() || key.find('/') != std::string::npos) return DatabaseReference();
    return Member(parent + "/" + key);
}

DatabaseReference User::UsableEntry(const std::string& parent, const std::string& key,
                                    const char* operation, const char* what,
                                    const OnComplete& onComplete) const {
    DatabaseReference ref = Entry(parent, key);
    // The failure is already reported here, so a caller that gets an invalid handle has only to
    // return; reporting again would answer twice.
    if (!ref.IsValid()) {
        Log::Error(std::string(operation) + ": unusable " + what + " \"" + key + "\"");
        Report(onComplete, false);
    }
    return ref;
}

void User::Report(const OnComplete& onComplete, bool status) {
    if (onComplete) onComplete(status);
}

void User::Write(const std::string& member, const nlohmann::json& value, OnComplete onComplete,
                 std::function<void()> then) {
    // Sets a member without reading it first. The callback holds the write token, so the ledger
    // counts this write until the answer has come or the callback is dropped.
    Member(member).SetValue(
        value, [alive = lifetime_.Watch(), member, then = std::move(then),
                onComplete = std::move(onComplete),
                underWay = ProfileLedger::WriteUnderWay()](const CloudResult& result) {
            if (!result.Succeeded()) {
                Log::Warn("profile write of \"" + member + "\" " + result.Describe());
                Report(onComplete, false);
                return;
            }
            // `then` may touch the profile's fields, so it needs the lifetime check, and it runs
            // before the caller is answered. If the profile is gone, neither of them runs.
            if (then) {
                if (alive.Expired()) return;
                then();
            }
            Report(onComplete, true);
        });
}

std::shared_ptr<void> User::TakeTurn() {
    // The turn ends when the last callback holding it is gone: answered,
    // failed or dropped, the next read-modify-write starts.
    return std::shared_ptr<void>(nullptr, [alive = lifetime_.Watch(), this](void*) {
        // A profile that is gone (the game closing) starts no turn.
        if (alive.Expired()) return;
        // Posted rather than called, because the last holder may let go on another thread or in
        // the middle of a callback. The lifetime is checked again, as the profile can go before
        // the post runs.
        Dispatcher::Main().Post([alive, this] {
            if (!alive.Expired()) NextTurn();
        });
    });
}

void User::NextTurn() {
    // An empty queue gives the turn back, so that the next ReadModifyWrite starts at once.
    // Otherwise the oldest change is taken, which keeps the changes in the order of their calls.
    if (turns_.empty()) {
        turnTaken_ = false;
        return;
    }
    // Set before the change starts, so that one queued meanwhile waits for this turn to end.
    turnTaken_ = true;
    Change next = std::move(turns_.front());
    turns_.pop_front();
    StartReadModifyWrite(std::move(next), TakeTurn());
}

// Queues a change built from callbacks. `modify` gets the stored value and returns what to write,
// or nothing to stop; `stored` runs after the write has succeeded; onComplete is answered last.
void User::ReadModifyWrite(Change change) {
    // One at a time: two that read before either wrote would each write
    // its own change over the stored value, and one would be lost (two
    // quick hint presses paid for one; a grant and a spend at once).
    // The reason and claim of the call, taken now: a queued change starts
    // after the caller's claim has gone out of scope.
    change.reason = ProfileLedger::Reason(change.operation);
    change.claim = ProfileLedger::ClaimInForce();
    turns_.push_back(std::move(change));
    // While a turn is taken the change only waits: the end of that turn calls NextTurn, which
    // picks it up.
    if (!turnTaken_) NextTurn();
}

// Reads the member, lets `modify` work out the new value, writes it and announces the result, each
// step in the callback of the one before. Both callbacks hold the turn and the write token, so
// neither is released between the read and the answer to the write.
void User::StartReadModifyWrite(Change change, std::shared_ptr<void> turn) {
    DatabaseReference ref = Member(change.member);
    // What the write changes is announced under the reason of the call.
    ProfileLedger::Entry announced{uuid, change.reason, change.claim, {}, false};
    ref.GetValue([this, alive = lifetime_.Watch(), ref, change = std::move(change),
                  announced = std::move(announced), underWay = ProfileLedger::WriteUnderWay(),
                  turn = std::move(turn)](const CloudResult& read, const DataSnapshot& snapshot) {
        // Comes before all else, since the change's callbacks may reach into fields of this
        // profile.
        if (alive.Expired()) return;
        if (!read.Succeeded()) {
            Log::Warn(std::string(change.operation) + ": reading the " + change.what + " " +
                      read.Describe());
            // Without reportFailures a failure is only logged and onComplete is not called, so a
            // caller that must clean up after a failure has to set it.
            if (change.reportFailures) Report(change.onComplete, false);
            return;
        }
        Written written = change.modify(snapshot);
        // No value means stop without writing. An empty object is different: with `children` set
        // it goes on below as a success that has nothing to send.
        if (!written) {
            if (change.reportFailures) Report(change.onComplete, false);
            return;
        }
        // Takes along a copy of the value as it was read, because the difference is worked out
        // only when the write has succeeded.
        auto stored = [this, alive, written = *written, change, announced, underWay, turn,
                       before = snapshot.Value()](const CloudResult& write) {
            if (alive.Expired()) return;
            if (!write.Succeeded()) {
                Log::Warn(std::string(change.operation) + ": writing the " + change.what + " " +
                          write.Describe());
                if (change.reportFailures) Report(change.onComplete, false);
                return;
            }
            ProfileLedger::Entry entry = announced;
            entry.changes =
                ProfileLedger::Difference(change.member, change.children, before, written);
            // Announced before the callbacks below run, so the listener hears of this change ahead
            // of any that they start.
            ProfileLedger::Announce(std::move(entry));
            if (change.stored) change.stored(written);
            Report(change.onComplete, true);
        };
        // Without `children` the value replaces the member as a whole; with it only the named
        // children are sent. A change with an empty member must therefore set it, or its few
        // members would take the place of the entire record.
        if (!change.children)
            ref.SetValue(*written, std::move(stored));
        else if (written->empty())
            stored(CloudResult::Ok());  // an update of no children: nothing to send
        else
            ref.UpdateChildren(*written, std::move(stored));
    });
}

// --- Loading and creation ---------------------------------------------------

void User::ResetToAbsent() {
    // These values have to match the defaults ParceRecord reads for missing members: lives full,
    // music and sound on, the rest empty, false or 0. A new profile field needs its line here too.
    img.clear();
    name.clear();
    uuid.clear();
    coins = 0;
    lives = kMaxLives;
    music = true;
    sound = true;
    star_chest = 0;
    star_chest_opened = 0;
    island_chest_prize = IslandChestPrize();
    first_login = 0;
    boosters = Boosters();
    last_lose_live_time = 0;
    immortality_time = 0;
    facebook_login_prize_collected = false;
    current_tournament.clear();
    last_time_dayli_bunus = 0;
    counter_dayli_bunus = 0;
    last_time_dayli_spin = 0;
    counter_dayli_spin = 0;
    adv_video_on_fail = 0;
    promo1_timer = 0;
    need_update_name = false;
    rewarded_ads = 0;
    rate_date = 0;
    rate_level = 0;
    daily_events.clear();
    tournament_prizes.clear();
    default_progress = DefaultProgress();
    tournament_statistics = TournamentStatistics();
    daily_events_collected_prizes.clear();
    isAdsRemoved = false;
    granted_purchases.clear();
}

void User::fech(const std::string& accountId, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    if (accountId.empty() || !DatabaseReference::IsValidSegment(accountId)) {
        Log::Error("error: no usable account id to load the profile of");
        Report(onComplete, false);
        return;
    }
    Config::USERS_REFERENCE().Child(accountId).GetValue(
        [this, alive = lifetime_.Watch(), accountId, onComplete](const CloudResult& result,
                                                                 const DataSnapshot& snapshot) {
            if (alive.Expired()) return;
            // A failed read must not go on to createUser, which would write a fresh record over
            // one that may well exist.
            if (!result.Succeeded()) {
                Log::Error("error " + result.Describe());
                Report(onComplete, false);
                return;
            }
            // An absent record and one that is no object both end here. createUser takes over
            // onComplete and answers it once.
            if (!snapshot.Value().is_object()) {
                Log::Error("user not exist");
                createUser(accountId, onComplete);
                return;
            }
            // Sets uuid, by which StoreKeptWins finds the wins kept for this account, so it has to
            // come first.
            ParceRecord(snapshot.Value(), accountId);
            // Wins an earlier run could not store count now, and go to the
            // cloud.
            StoreKeptWins();
            Report(onComplete, true);
        });
}

void User::ParceRecord(const nlohmann::json& record, const std::string& accountId) {
    // Fields not in the record take their "absent" values, also when another
    // account was loaded before.
    ResetToAbsent();
    coins = Utils::GetValueInt(record, "coins", 0);
    lives = Utils::GetValueInt(record, "lives", kMaxLives);
    name = Utils::GetValueString(record, "name", "");
    img = Utils::GetValueString(record, "img", "");
    // Every write goes to "users" / uuid, so the id must be the account's:
    // a record without (or with another) "uuid" member keeps the account id.
    const std::string storedUuid = Utils::GetValueString(record, "uuid", "");
    uuid = accountId;
    if (storedUuid != accountId)
        Log::Warn("profile record of " + accountId + " holds uuid \"" + storedUuid +
                  "\"; the account id is kept");
    music = Utils::GetValueBool(record, "music", true);
    sound = Utils::GetValueBool(record, "sound", true);
    first_login = Utils::GetValueLong(record, "first_login", 0);
    star_chest = Utils::GetValueInt(record, "star_chest", 0);
    star_chest_opened = Utils::GetValueInt(record, "star_chest_opened", 0);
    last_lose_live_time = Utils::GetValueLong(record, "last_lose_live_time", 0);
    immortality_time = Utils::GetValueLong(record, "immortality_time", 0);
    facebook_login_prize_collected =
        Utils::GetValueBool(record, "facebookLoginPrizeCollected", false);
    current_tournament = Utils::GetValueString(record, "currentTournament", "");
    last_time_dayli_bunus = Utils::GetValueLong(record, "lastTimeDailyBonus", 0);
    counter_dayli_bunus = Utils::GetValueLong(record, "counterDailyBonus", 0);
    last_time_dayli_spin = Utils::GetValueLong(record, "lastTimeDailySpin", 0);
    // Stored as "countDailySpin", unlike "counterDailyBonus" above. IncrementDailySpinCount and
    // ClaimSpin write the same name, so a change here must be made there as well.
    counter_dayli_spin = Utils::GetValueLong(record, "countDailySpin", 0);
    need_update_name = Utils::GetValueBool(record, "needUpdateName", false);
    rewarded_ads = Utils::GetValueInt(record, "rewardedAds", 0);
    rate_date = Utils::GetValueInt(record, "rate_date", 0);
    rate_level = Utils::GetValueInt(record, "rate_level", 0);
    adv_video_on_fail = Utils::GetValueLong(record, "advVideoOnFail", 0);
    isAdsRemoved = Utils::GetValueBool(record, "isAdsRemoved", false);

    if (const nlohmann::json* collected =
            Utils::GetValueDict(record, "daily_events_collected_prizes")) {
        for (const auto& [day, value] : collected->items())
            daily_events_collected_prizes.push_back(day);
    }
    if (const nlohmann::json* events = Utils::GetValueDict(record, "daily_events")) {
        // Entries of other days stay in the store and are not read.
        if (const nlohmann::json* today = Utils::GetValueDict(*events, Today())) {
            // The keys are generated by the push that stored the entries and carry no meaning, so
            // only the entries are taken.
            for (const auto& [key, entry] : today->items()) {
                if (entry.is_object()) daily_events.emplace_back(entry);
            }
        }
    }
    if (const nlohmann::json* progress = Utils::GetValueDict(record, "progress")) {
        if (const nlohmann::json* games = Utils::GetValueDict(*progress, "default"))
            default_progress = DefaultProgress(*games);
    }
    if (const nlohmann::json* chests = Utils::GetValueDict(record, "island_chest_prize"))
        island_chest_prize = IslandChestPrize(*chests);
    if (const nlohmann::json* stats = Utils::GetValueDict(record, "tournament_statistics"))
        tournament_statistics = TournamentStatistics(*stats);
    if (const nlohmann::json* offers = Utils::GetValueDict(record, "offers"))
        promo1_timer = Utils::GetValueLong(*offers, "promo1", 0);
    if (const nlohmann::json* prizes = Utils::GetValueDict(record, "tournament_prizes")) {
        for (const auto& [key, prize] : prizes->items()) {
            if (prize.is_object()) tournament_prizes.emplace_back(key, prize);
        }
    }
    if (const nlohmann::json* stock = Utils::GetValueDict(record, "boosters"))
        boosters = Boosters(*stock);
    // Searched directly, since this member may be a list as well as an object.
    if (auto granted = record.find("granted_purchases"); granted != record.end())
        granted_purchases = GrantedPurchases(*granted);
}

void User::createUser(const std::string& accountId, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    // The fields are filled first and the record is built from them, so both start alike: 100
    // coins, full lives and one booster of each kind. If the write fails the fields stay filled,
    // and only onComplete tells of it.
    ResetToAbsent();
    uuid = accountId;
    coins = 100;
    lives = kMaxLives;
    name = "NoName";
    img = "users_images/default*crocodile.jpg";
    const Config& config = *App::Instance().config;
    // The fixed name and image above stay in place when Random returns no draw.
    if (const std::string* drawn = Extensions::Random(config.defaultJson.names)) name = *drawn;
    if (const std::string* drawn = Extensions::Random(config.defaultJson.avatars)) img = *drawn;
    first_login = Now();
    boosters = Boosters(1, 1, 1);

    // Members left out here, such as music or star_chest, read as their absent values at the next
    // load.
    const nlohmann::json record{{"name", name},
                                {"img", img},
                                {"lives", lives},
                                {"uuid", uuid},
                                {"coins", coins},
                                {"ios", Utils::IsIos()},
                                {"android", Utils::IsAndroid()},
                                {"first_login", first_login},
                                {"boosters", boosters.ToJson()}};
    Record().SetValue(record,
                      [alive = lifetime_.Watch(), onComplete, accountId,
                       underWay = ProfileLedger::WriteUnderWay()](const CloudResult& result) {
                          if (alive.Expired()) return;
                          if (!result.Succeeded())
                              Log::Error("error creating the profile " + result.Describe());
                          // The entry holds no changes; its created flag is what lets Announce
                          // pass it on.
                          if (result.Succeeded())
                              ProfileLedger::Announce({accountId, "profile created", 0, {}, true});
                          Report(onComplete, result.Succeeded());
                      });
}

// --- Coins, boosters, lives -------------------------------------------------

void User::AddCoins(std::int32_t addedCoins, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    // The new balance comes from the stored one and not from the copy: 150 stored plus 50 give
    // 200, even if the copy still shows 120. The copy takes the sum before the write, and the
    // event follows once it is stored.
    ReadModifyWrite({.operation = "AddCoins",
                     .member = "coins",
                     .what = "coins",
                     .modify = [this, addedCoins](const DataSnapshot& snapshot) -> Written {
                         LogCoinsEarned(addedCoins);
                         coins = Clamp32(static_cast<std::int64_t>(StoredInt(snapshot, 0)) +
                                         addedCoins);
                         return coins;
                     },
                     .stored = [](const nlohmann::json&) { Raise(EventsManager::ON_UPDATE_COINS); },
                     .onComplete = std::move(onComplete)});
}

// Spends in two steps: the copy pays and the caller is answered at once, then the stored balance
// is charged through the queue.
void User::RemoveCoins(std::int32_t removedCoins, const std::string& target,
                       OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    Log::Info("RemoveCoins: " + std::to_string(removedCoins));
    // Offline nothing is spent, and the call ends without answering onComplete.
    if (!Utils::IsHasInternet(true)) return;
    // Decided by the copy alone, in 64 bits so that the subtraction cannot overflow. With 30 coins
    // a price of 30 is covered and one of 31 is not.
    const bool covered = static_cast<std::int64_t>(coins) - removedCoins >= 0;
    if (covered) {
        coins -= removedCoins;
        Raise(EventsManager::ON_UPDATE_COINS);
        AnalyticsSink::Cloud().LogEvent(
            "earn_virtual_currency",
            {{"item_name", target}, {"virtual_currency_name", "coin"}, {"value", removedCoins}});
        // Only these two targets are logged as "another"; every other target is logged as a
        // booster.
        const bool another = target == "miss_difference" || target == "time_penalty";
        AnalyticsSink::Social().LogEvent("fb_mobile_spent_credits",
                                         {{"fb_content_type", another ? "another" : "booster"},
                                          {"currency", "coins"},
                                          {"valueToSum", removedCoins},
                                          {"fb_content", target}});
    }
    // Tells whether the copy covered the price, not whether the cloud has stored the spending.
    Report(onComplete, covered);
    // Nothing was spent: the stored balance, which may hold coins this copy
    // has not seen yet, stays as it is.
    if (!covered) return;
    ReadModifyWrite({.operation = "RemoveCoins",
                     .member = "coins",
                     .what = "coins",
                     .modify = [this, removedCoins](const DataSnapshot& snapshot) -> Written {
                         const std::int64_t left =
                             static_cast<std::int64_t>(StoredInt(snapshot, 0)) - removedCoins;
                         // With 20 coins stored and a price of 30 nothing is written, which keeps
                         // the stored balance from going below 0.
                         if (left < 0) return std::nullopt;
                         // From the stored balance, not this copy's: a grant
                         // stored since (and taken into this copy) would
                         // otherwise write over the spending.
                         coins = Clamp32(left);
                         Raise(EventsManager::ON_UPDATE_COINS);
                         return coins;
                     }});
}

void User::AddBoosters(const BoosterList& list, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    // Without the stored stock any write could overwrite boosters the player
    // owns: a failed read adds nothing and reports nothing.
    ReadModifyWrite({.operation = "AddBoosters",
                     .member = "boosters",
                     .what = "boosters",
                     .children = true,
                     .modify = [list](const DataSnapshot& snapshot) -> Written {
                         // The update holds new totals and not amounts to add: 2 hints stored and
                         // 3 bought give 5.
                         return BoosterUpdate(snapshot.Value(), list);
                     },
                     .stored =
                         [this](const nlohmann::json& update) {
                             // The copy takes the totals only after they are stored, so it does
                             // not show boosters that the cloud has refused.
                             for (const auto& [member, value] : update.items())
                                 TakeBoosterCount(member, value);
                             Raise(EventsManager::ON_UPDATE_BOOSTERS);
                         },
                     .onComplete = std::move(onComplete)});
}

void User::RemoveBoosters(const BoosterList& list, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    Log::Info("RemoveBoosters: " + std::to_string(list.size()));
    if (!Utils::IsHasInternet(true)) return;
    // Every entry is checked before any is taken, so a list that cannot be
    // covered leaves the stock as it was.
    for (const auto& [type, count] : list) {
        if (!boosters.InCanUse(type, count)) {
            Report(onComplete, false);
            return;
        }
    }
    // The copy pays and the caller is answered before the cloud is asked; the stored stock is
    // charged by the change queued below.
    for (const auto& [type, count] : list) boosters.Remove(type, count);
    Raise(EventsManager::ON_UPDATE_BOOSTERS);
    Report(onComplete, true);

    ReadModifyWrite({.operation = "RemoveBoosters",
                     .member = "boosters",
                     .what = "boosters",
                     .children = true,
                     .modify = [list](const DataSnapshot& snapshot) -> Written {
                         const nlohmann::json& stored = snapshot.Value();
                         // Without a stored stock there is nothing to charge, and nothing is
                         // written.
                         if (!stored.is_object()) return std::nullopt;
                         nlohmann::json update = nlohmann::json::object();
                         for (const auto& [key, value] : stored.items()) {
                             for (const auto& [type, count] : list) {
                                 if (Utils::ToLower(key) != Utils::EnumToString(type)) continue;
                                 const std::int32_t have = Utils::GetValueInt(stored, key, 0);
                                 // A kind with too small a stored count is left out rather than
                                 // driven below 0: 5 less 2 writes 3, while 1 less 2 writes
                                 // nothing for that kind.
                                 if (have >= count) update[key] = have - count;
                             }
                         }
                         if (update.empty()) return std::nullopt;
                         return update;
                     }});
}

// The argument is a signed change in spite of its name: -1 takes a life and kMaxLives fills them
// up.
void User::RemoveAddLives(std::int32_t toRemove) {
    TS_ASSERT_UI_THREAD();
    // While unlimited lives run, lives are neither taken nor added.
    if (immortality_time > Now()) return;
    Log::Info("RemoveAddLives " + std::to_string(toRemove));
    ReadModifyWrite({.operation = "RemoveAddLives",
                     .member = "lives",
                     .what = "lives",
                     .modify = [this, toRemove](const DataSnapshot& snapshot) -> Written {
                         // An absent count reads as full, so a first loss stores kMaxLives - 1.
                         lives = LivesAfter(StoredInt(snapshot, kMaxLives), toRemove);
                         Raise(EventsManager::ON_UPDATE_LIVES);
                         return lives;
                     }});
}

void User::SetLastLoseLiveTime(bool addRest) {
    TS_ASSERT_UI_THREAD();
    const std::int64_t now = Now();
    // Keeps the time already waited for the next life. If a life took 1800 seconds and 4000 had
    // passed, the rest would be 400, and the stored time would lie 400 seconds back. Without
    // addRest the wait starts anew.
    const std::int64_t rest = addRest ? (now - last_lose_live_time) % Config::FULL_LIVE_TIME : 0;
    last_lose_live_time = now - rest;
    Write("last_lose_live_time", last_lose_live_time, nullptr);
}

void User::AddImmortalityTime(std::int64_t seconds, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    // Has to come before immortality_time is moved: RemoveAddLives returns at once while unlimited
    // lives run, so in the other order the lives would not be filled.
    RemoveAddLives(kMaxLives);
    SetLastLoseLiveTime(false);
    const std::int64_t now = Now();
    // A running period is extended and a past one starts again from now: with 600 seconds left and
    // 3600 added, it ends in 4200 seconds.
    immortality_time = std::max(immortality_time, now) + seconds;
    Write("immortality_time", immortality_time, std::move(onComplete));
}

void User::TakeBoosterCount(const std::string& member, const nlohmann::json& count) {
    // The count is a total, as BoosterUpdate works it out, and must be a number, since get throws
    // on other types.
    boosters.Replace(Utils::ParseEnum(member, Boosters::Type::none), count.get<std::int32_t>());
}

// --- Purchases --------------------------------------------------------------

bool User::HasGrantedPurchase(const std::string& transactionId) const {
    TS_ASSERT_UI_THREAD();
    // Looks only at the copy. GrantPurchase checks the stored list again before it grants.
    return std::find(granted_purchases.begin(), granted_purchases.end(), transactionId) !=
           granted_purchases.end();
}

// Works out the members that a grant writes, all from one reading of the record, and leaves the
// sending to the caller. Coins, lives and the two times are already set in the copy here, while
// the boosters wait for TakeGranted. It must therefore run only when the grant is going to be
// written.
nlohmann::json User::GrantUpdate(const DataSnapshot& record, const Grant& grant) {
    nlohmann::json update = nlohmann::json::object();
    if (grant.coins) {
        LogCoinsEarned(*grant.coins);
        coins =
            Clamp32(static_cast<std::int64_t>(StoredInt(record.Child("coins"), 0)) + *grant.coins);
        update["coins"] = coins;
    }
    if (!grant.boosters.empty()) {
        // Each kind gets a path of its own, such as "boosters/hint". A single "boosters" object in
        // the update would replace the whole stock and lose the kinds that are not in the grant.
        const nlohmann::json stock =
            BoosterUpdate(record.Child("boosters").Value(), grant.boosters);
        for (const auto& [member, count] : stock.items())
            update[std::string(kBoostersMember) + member] = count;
    }
    if (grant.immortalitySeconds) {
        const std::int64_t now = Now();
        // As AddImmortalityTime: the lives are filled unless unlimited lives
        // run, and the regeneration restarts now.
        if (immortality_time <= now) {
            Log::Info("RemoveAddLives " + std::to_string(kMaxLives));
            lives = LivesAfter(StoredInt(record.Child("lives"), kMaxLives), kMaxLives);
            Raise(EventsManager::ON_UPDATE_LIVES);
            update["lives"] = lives;
        }
        // Both times are stored in the same update as the lives, so the filling, the restarted
        // wait and the unlimited period cannot come apart.
        last_lose_live_time = now;
        immortality_time = std::max(immortality_time, now) + *grant.immortalitySeconds;
        update["last_lose_live_time"] = last_lose_live_time;
        update["immortality_time"] = immortality_time;
    }
    if (grant.removeAds) update["isAdsRemoved"] = true;
    return update;
}

// The second half of a grant, run when the update is stored: it tells listeners of the balance
// that GrantUpdate has set and takes over the booster totals.
void User::TakeGranted(const Grant& grant, const nlohmann::json& update) {
    if (grant.coins) Raise(EventsManager::ON_UPDATE_COINS);
    if (!grant.boosters.empty()) {
        // The update may also hold coins, times or prize marks, so the prefix picks out the
        // boosters: "boosters/hint" gives the member "hint".
        for (const auto& [key, count] : update.items())
            if (key.starts_with(kBoostersMember))
                TakeBoosterCount(key.substr(kBoostersMember.size()), count);
        Raise(EventsManager::ON_UPDATE_BOOSTERS);
    }
}

// Grants what a purchase pays and notes its transaction id. The id is looked up in the stored list
// within the queued change, so a transaction delivered again, even after a restart, is granted
// once as long as its id is still kept.
void User::GrantPurchase(const std::string& transactionId, const Grant& grant,
                         OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    // Advertising goes at once, as SetAdsRemoved does; a second grant of
    // the removal changes nothing.
    if (grant.removeAds) {
        isAdsRemoved = true;
        Raise(EventsManager::ON_ADS_REMOVED);
    }
    // The whole record is read, so that the counters and the granted
    // transactions come from one reading and go back in one update: either
    // the grant and its mark are stored together or neither is.
    ReadModifyWrite(
        {.operation = "GrantPurchase",
         .member = "",
         .what = "profile",
         .children = true,
         .modify = [this, transactionId, grant](const DataSnapshot& record) -> Written {
             std::vector<std::string> granted =
                 GrantedPurchases(record.Child("granted_purchases").Value());
             // A purchase without a transaction cannot be told from another
             // one: it is granted and not noted.
             const bool noted = !transactionId.empty();
             if (noted &&
                 std::find(granted.begin(), granted.end(), transactionId) != granted.end()) {
                 Log::Info("GrantPurchase: " + transactionId + " was granted before");
                 // An empty update counts as success: nothing is sent, no counter changes and
                 // onComplete gets true, so the caller learns that this purchase has been dealt
                 // with.
                 return nlohmann::json::object();
             }
             nlohmann::json update = GrantUpdate(record, grant);
             if (noted) {
                 // New ids go to the end and the oldest are cut from the front, so the list does
                 // not grow past kGrantedPurchasesKept.
                 granted.push_back(transactionId);
                 if (granted.size() > kGrantedPurchasesKept)
                     granted.erase(granted.begin(), granted.end() - kGrantedPurchasesKept);
                 update["granted_purchases"] = granted;
             }
             return update;
         },
         .stored =
             [this, transactionId, grant](const nlohmann::json& update) {
                 if (update.empty()) {
                     // Granted before: only this copy learns of it.
                     if (!transactionId.empty() && !HasGrantedPurchase(transactionId))
                         granted_purchases.push_back(transactionId);
                     return;
                 }
                 // A purchase without an id has no such member in its update, and the copy's list
                 // then stays as it is.
                 if (auto marked = update.find("granted_purchases"); marked != update.end())
                     granted_purchases = GrantedPurchases(*marked);
                 TakeGranted(grant, update);
             },
         .onComplete = std::move(onComplete)});
}

// --- Prize claims -----------------------------------------------------------

bool User::ClaimUnderWay(const std::string& claim) const {
    TS_ASSERT_UI_THREAD();
    // True from the moment ClaimPrize accepts the claim until just before its answer goes out.
    return claimsUnderWay_.count(claim) != 0;
}

// The common path of the prize claims. `marks` looks at the fresh record and returns the members
// that use the prize up, or nothing when it is no longer owed. Grant and marks are stored in one
// update, after which `taken` brings the copy into line with the marks.
void User::ClaimPrize(const std::string& claim, const Grant& grant, PrizeMarks marks,
                      std::function<void(const nlohmann::json& update)> taken,
                      OnComplete onComplete) {
    // Two claims read before either wrote would both find the prize owed:
    // the second waits for nothing and is refused.
    if (!claimsUnderWay_.insert(claim).second) {
        Log::Info("prize " + claim + ": a claim is already under way");
        Report(onComplete, false);
        return;
    }
    ReadModifyWrite({.operation = "ClaimPrize",
                     .member = "",
                     .what = "profile",
                     .children = true,
                     .modify = [this, claim, grant,
                                marks = std::move(marks)](const DataSnapshot& record) -> Written {
                         // Asked before GrantUpdate, which already changes the copy and logs the
                         // coins; a refused claim must do neither.
                         std::optional<nlohmann::json> taking = marks(record);
                         if (!taking) {
                             Log::Info("prize " + claim + ": no longer owed, nothing granted");
                             return std::nullopt;
                         }
                         nlohmann::json update = GrantUpdate(record, grant);
                         // Merged into the grant's own update, so the prize cannot be paid without
                         // being used up, nor used up without being paid.
                         for (const auto& [member, value] : taking->items()) update[member] = value;
                         return update;
                     },
                     .stored =
                         [this, grant, taken = std::move(taken)](const nlohmann::json& update) {
                             TakeGranted(grant, update);
                             if (taken) taken(update);
                         },
                     .onComplete =
                         [this, alive = lifetime_.Watch(), claim,
                          onComplete = std::move(onComplete)](bool stored) {
                             if (alive.Expired()) return;
                             // Released before the caller is answered, so that it may claim again
                             // from its callback. This also has to run after a failure, which
                             // reportFailures below ensures; otherwise the name would stay taken
                             // and later claims of it would be refused.
                             claimsUnderWay_.erase(claim);
                             Report(onComplete, stored);
                         },
                     .reportFailures = true});
}

void User::ForgetTournamentPrize(const std::string& key) {
    // Changes the copy only, and does nothing for a key it does not hold.
    std::erase_if(tournament_prizes,
                  [&](const TournamentPrize& prize) { return prize.key == key; });
}

void User::NoteDailyTaskCollected(const std::string& day) {
    // Each day is kept once, since a stored claim, a refused one and SetDailyEventCollectedForDay
    // can all note the same day.
    if (std::find(daily_events_collected_prizes.begin(), daily_events_collected_prizes.end(),
                  day) == daily_events_collected_prizes.end())
        daily_events_collected_prizes.push_back(day);
}

void User::ClaimStarChest(std::int32_t prize, std::int32_t stars, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    ClaimPrize(
        kStarChestClaim, Grant{.coins = prize},
        [this, stars](const DataSnapshot& record) -> std::optional<nlohmann::json> {
            const std::int32_t chest = StoredInt(record.Child("star_chest"), 0);
            // The stored chest decides, not the copy. At a cost of 20, a chest of 23 is opened and
            // keeps 3 toward the next one; a chest of 19 is refused, and the copy takes the stored
            // count.
            if (stars <= 0 || chest < stars) {
                star_chest = chest;
                Raise(EventsManager::ON_UPDATE_STAR_CHEST);
                return std::nullopt;
            }
            return nlohmann::json{
                {"star_chest", chest - stars},
                {"star_chest_opened", StoredInt(record.Child("star_chest_opened"), 0) + 1}};
        },
        [this](const nlohmann::json& update) {
            // Taken from the update that was stored, not worked out again, so the copy shows
            // exactly what the cloud holds.
            star_chest = update.value("star_chest", star_chest);
            star_chest_opened = update.value("star_chest_opened", star_chest_opened);
            Raise(EventsManager::ON_UPDATE_STAR_CHEST);
        },
        std::move(onComplete));
}

void User::ClaimIslandChest(const std::string& range, std::int32_t prize, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    // UsableEntry has answered onComplete already when the range cannot be used.
    if (!UsableEntry("island_chest_prize", range, "ClaimIslandChest", "range name", onComplete)
             .IsValid())
        return;
    // A path below the record instead of a handle, because the mark travels in the same update as
    // the coins.
    const std::string member = "island_chest_prize/" + range;
    ClaimPrize(
        IslandChestClaim(range), Grant{.coins = prize},
        [this, member, range](const DataSnapshot& record) -> std::optional<nlohmann::json> {
            // Earned is a stored false; absent is not earned, true collected.
            // A copy: the child snapshot lasts only this statement.
            const nlohmann::json stored = record.Child(member).Value();
            if (!stored.is_boolean() || stored.get<bool>()) {
                // A stored true is taken into the copy, so a chest collected elsewhere is not
                // offered again. An absent mark leaves the copy alone, and listeners are told in
                // both cases.
                if (stored.is_boolean()) island_chest_prize.SetIslandChestPrize(range, true);
                Raise(EventsManager::ON_UPDATE_ISLAND_CHEST);
                return std::nullopt;
            }
            return nlohmann::json{{member, true}};
        },
        [this, range](const nlohmann::json&) {
            island_chest_prize.SetIslandChestPrize(range, true);
            Raise(EventsManager::ON_UPDATE_ISLAND_CHEST);
        },
        std::move(onComplete));
}

void User::ClaimTournamentPrize(const std::string& key, const Grant& grant, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    if (!UsableEntry("tournament_prizes", key, "ClaimTournamentPrize", "prize key", onComplete)
             .IsValid())
        return;
    const std::string member = "tournament_prizes/" + key;
    ClaimPrize(
        TournamentPrizeClaim(key), grant,
        [this, member, key](const DataSnapshot& record) -> std::optional<nlohmann::json> {
            // The presence of the entry is what makes the prize owed. If it has gone from the
            // record, the copy drops it as well.
            if (!record.Child(member).Exists()) {
                ForgetTournamentPrize(key);
                return std::nullopt;
            }
            // A null in an update removes that child, so the prize disappears in the very write
            // that pays it.
            return nlohmann::json{{member, nullptr}};
        },
        [this, key](const nlohmann::json&) { ForgetTournamentPrize(key); }, std::move(onComplete));
}

void User::ClaimFacebookPrize(std::int32_t prize, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    ClaimPrize(
        kFacebookPrizeClaim, Grant{.coins = prize},
        [this](const DataSnapshot& record) -> std::optional<nlohmann::json> {
            // A copy: the child snapshot lasts only this statement.
            const nlohmann::json collected = record.Child(kFacebookPrizeMember).Value();
            // Only a stored true counts as collected; an absent mark, as in a new profile, leaves
            // the prize owed.
            if (collected.is_boolean() && collected.get<bool>()) {
                facebook_login_prize_collected = true;
                return std::nullopt;
            }
            return nlohmann::json{{kFacebookPrizeMember, true}};
        },
        [this](const nlohmann::json&) { facebook_login_prize_collected = true; },
        std::move(onComplete));
}

void User::ClaimDailyTask(std::int64_t day, const Grant& grant, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    const std::string key = "day_" + std::to_string(day);
    const std::string collected = "daily_events_collected_prizes/" + key;
    // Today's claim clears every entry, as ClearDailyEvents does; a claim
    // of the day before, pressed after midnight, leaves today's alone.
    const bool today = day == CONFIG::DailyEvents::GetTotalDayOrder();
    // Example: if today is day 43, a claim for day 43 removes all of "daily_events", while one for
    // day 42 removes only "daily_events/day_42".
    const std::string entries = today ? "daily_events" : "daily_events/" + key;
    ClaimPrize(
        DailyTaskClaim(day), grant,
        [this, collected, entries,
         key](const DataSnapshot& record) -> std::optional<nlohmann::json> {
            // Any stored mark but false counts as collected, as the loading
            // reads the marks.
            // A copy: the child snapshot lasts only this statement.
            const nlohmann::json mark = record.Child(collected).Value();
            if (!mark.is_null() && !(mark.is_boolean() && !mark.get<bool>())) {
                NoteDailyTaskCollected(key);
                return std::nullopt;
            }
            // The mark refuses a second claim, and the null removes the entries that were counted
            // for the task, both in the write that pays the prize.
            return nlohmann::json{{collected, true}, {entries, nullptr}};
        },
        [this, key, day, today](const nlohmann::json&) {
            NoteDailyTaskCollected(key);
            if (today)
                daily_events.clear();
            else
                std::erase_if(daily_events,
                              [day](const USER::DailyEvent& entry) { return entry.day == day; });
        },
        std::move(onComplete));
}

void User::ClaimSpin(const Grant& grant, std::int64_t freeRotation, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    // Taken once at the call, so the time compared and the time stored are the same even if the
    // claim has to wait in the queue.
    const std::int64_t now = Now();
    ClaimPrize(
        kSpinClaim, grant,
        [this, now, freeRotation](const DataSnapshot& record) -> std::optional<nlohmann::json> {
            const std::int64_t last = StoredLong(record.Child("lastTimeDailySpin"), 0);
            // The wait must be more than over: with a freeRotation of 86400, a spin is refused
            // after exactly 86400 seconds and granted after 86401. A refusal takes the stored time
            // into the copy, which may not have known of a later spin.
            if (now - last <= freeRotation) {
                last_time_dayli_spin = last;
                return std::nullopt;
            }
            return nlohmann::json{
                {"lastTimeDailySpin", now},
                {"countDailySpin", StoredLong(record.Child("countDailySpin"), 0) + 1}};
        },
        [this](const nlohmann::json& update) {
            last_time_dayli_spin = update.value("lastTimeDailySpin", last_time_dayli_spin);
            counter_dayli_spin = update.value("countDailySpin", counter_dayli_spin);
        },
        std::move(onComplete));
}

// --- Progress and chests ----------------------------------------------------

std::int32_t User::GetLastNotPassedDefaultGame() const {
    TS_ASSERT_UI_THREAD();
    // Counts wins the cloud has not confirmed yet, because SaveProgress adds them to the copy at
    // once.
    return default_progress.NextGame();
}

void User::SaveProgress(std::int32_t id, float points, double stars, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    if (!Utils::IsHasInternet(true)) return;
    // Time and tournament are fixed here, so a win that reaches the cloud much later still carries
    // those of the moment it was won.
    const GameProgress progress(id, Now(), Thousandths(points), std::isfinite(stars) ? stars : 0.0,
                                current_tournament);
    // Counted at once: the map's play button can be pressed before the
    // cloud has answered, and must offer the next game, not this one again.
    // Kept on the device until the cloud has it, so a save that meets a
    // silent cloud is not lost.
    KeepWin(progress);
    // A game that is already in the list is not added again, so the copy keeps the result it had.
    if (std::none_of(default_progress.games.begin(), default_progress.games.end(),
                     [id](const GameProgress& game) { return game.id == id; }))
        default_progress.games.push_back(progress);
    StoreWin(progress, std::move(onComplete));
}

void User::StoreKeptWins() {
    TS_ASSERT_UI_THREAD();
    const std::vector<GameProgress> kept = KeptWins();
    // Offline the wins stay on the device and wait for a later call.
    if (kept.empty() || !Utils::IsHasInternet(false)) return;
    for (const GameProgress& progress : kept) {
        // A win whose save is still running is left to that save.
        if (winsUnderWay_.count(progress.id)) continue;
        Log::Info("profile: storing the kept win of game " + std::to_string(progress.id));
        if (std::none_of(default_progress.games.begin(), default_progress.games.end(),
                         [&](const GameProgress& game) { return game.id == progress.id; }))
            default_progress.games.push_back(progress);
        StoreWin(progress, nullptr);
    }
}

std::vector<GameProgress> User::KeptWins() const {
    std::vector<GameProgress> wins;
    const nlohmann::json all =
        nlohmann::json::parse(Prefs::Instance().GetString(kKeptWinsPref, "{}"), nullptr, false);
    // The preference holds one object per account with one win per game number, as in {uuid:
    // {"12": {...}}}. Parsing without exceptions turns broken text into a value that is no object,
    // which gives no wins here.
    if (!all.is_object()) return wins;
    const auto mine = all.find(uuid);
    if (mine == all.end() || !mine->is_object()) return wins;
    for (const auto& [key, stored] : mine->items()) {
        if (!stored.is_object()) continue;
        GameProgress progress(stored);
        // Key and id must agree. An entry whose id is unreadable reads as game 0 and would
        // otherwise be stored as a win of that game.
        if (std::to_string(progress.id) == key) wins.push_back(progress);
    }
    return wins;
}

void User::KeepWin(const GameProgress& progress) {
    Prefs& prefs = Prefs::Instance();
    nlohmann::json all =
        nlohmann::json::parse(prefs.GetString(kKeptWinsPref, "{}"), nullptr, false);
    // Unreadable text is replaced by an empty object, as indexing by name would throw on any other
    // kind of value.
    if (!all.is_object()) all = nlohmann::json::object();
    if (!all[uuid].is_object()) all[uuid] = nlohmann::json::object();
    // Keyed by game number, so a game won again before its first win is stored replaces the kept
    // result instead of adding a second one.
    all[uuid][std::to_string(progress.id)] = progress.ToJson();
    prefs.SetString(kKeptWinsPref, all.dump());
}

void User::ForgetKeptWin(std::int32_t id) {
    Prefs& prefs = Prefs::Instance();
    nlohmann::json all =
        nlohmann::json::parse(prefs.GetString(kKeptWinsPref, "{}"), nullptr, false);
    // `contains` is asked first, because indexing a missing account would add it.
    if (!all.is_object() || !all.contains(uuid) || !all[uuid].is_object()) return;
    all[uuid].erase(std::to_string(id));
    // Emptied levels are taken away too, so the preference disappears with the last kept win,
    // while wins of other accounts stay.
    if (all[uuid].empty()) all.erase(uuid);
    if (all.empty())
        prefs.DeleteKey(kKeptWinsPref);
    else
        prefs.SetString(kKeptWinsPref, all.dump());
}

void User::StoreWin(const GameProgress& progress, OnComplete onComplete) {
    // The won game and the stars it adds to the star chest are stored in one
    // write: a game stopped between two writes would stay won with its stars
    // lost. The whole record is read first: the chest, as other places
    // change it too, and the game itself, which a write whose answer never
    // came may have stored already (its stars are in the chest then).
    const std::int32_t id = progress.id;
    const std::string member = "progress/default/game_" + std::to_string(id);
    // Noted before the change is queued, so that StoreKeptWins passes this game over until
    // onComplete takes the note away.
    winsUnderWay_.insert(id);
    ReadModifyWrite({.operation = "game won",
                     .member = "",
                     .what = "profile",
                     .children = true,
                     .modify = [progress, member](const DataSnapshot& record) -> Written {
                         if (record.Child(member).Value().is_object()) {
                             Log::Info("SaveProgress: " + member + " was stored before");
                             // Counts as success with nothing to send: the stars are not added
                             // twice, and the kept win is still forgotten below.
                             return nlohmann::json::object();
                         }
                         // With 10 stars in the stored chest and a win of 3, the update holds the
                         // game and a star_chest of 13.
                         return nlohmann::json{
                             {member, progress.ToJson()},
                             {"star_chest", StarChestWith(StoredInt(record.Child("star_chest"), 0),
                                                          progress.stars)}};
                     },
                     .stored =
                         [this, id](const nlohmann::json& update) {
                             // Only now does the copy on the device go: until the cloud has
                             // confirmed the win, a restart must still find it.
                             ForgetKeptWin(id);
                             const auto chest = update.find("star_chest");
                             // Without a chest in the update the game was stored before, so there
                             // is no new count to show and no standings check to ask for.
                             if (chest == update.end()) return;
                             star_chest = chest->get<std::int32_t>();
                             Raise(EventsManager::ON_UPDATE_STAR_CHEST);
                             AskTournamentCheck();
                         },
                     .onComplete =
                         [this, alive = lifetime_.Watch(), id,
                          onComplete = std::move(onComplete)](bool stored) {
                             if (alive.Expired()) return;
                             // Also reached after a failure, because reportFailures is set; the
                             // win can then be tried again by StoreKeptWins.
                             winsUnderWay_.erase(id);
                             Report(onComplete, stored);
                             // Raised after the caller's own follow-up, which may have
                             // noted an island to unlock. The map can be up already (its
                             // continue button does not wait for this answer): its island
                             // chest and unlock check follow the stored win, or the chest
                             // this game earned would never be offered.
                             if (stored) Raise(EventsManager::ON_UPDATE_PROGRESS);
                         },
                     .reportFailures = true});
}

void User::IncrementStarChestProgress(double stars) {
    TS_ASSERT_UI_THREAD();
    // Adds to the stored chest through the queue, so stars from a win that is being stored at the
    // same time are not lost.
    ReadModifyWrite({.operation = "IncrementStarChestProgress",
                     .member = "star_chest",
                     .what = "star chest",
                     .modify = [this, stars](const DataSnapshot& snapshot) -> Written {
                         star_chest = StarChestWith(StoredInt(snapshot, 0), stars);
                         Raise(EventsManager::ON_UPDATE_STAR_CHEST);
                         return star_chest;
                     }});
}

void User::RemoveFromStarChestProgress(std::int32_t value, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    // Remembered so that the ledger gets the change that really took place: from a chest of 5,
    // removing 8 leaves 0 and is announced as -5, not -8.
    const std::int32_t before = star_chest;
    star_chest = static_cast<std::int32_t>(
        std::max<std::int64_t>(static_cast<std::int64_t>(star_chest) - value, 0));
    Raise(EventsManager::ON_UPDATE_STAR_CHEST);
    WriteCounted("star_chest", star_chest, star_chest - before, "RemoveFromStarChestProgress",
                 std::move(onComplete));
}

void User::IncrementStarChestOpenedProgress() {
    TS_ASSERT_UI_THREAD();
    star_chest_opened += 1;
    WriteCounted("star_chest_opened", star_chest_opened, 1, "IncrementStarChestOpenedProgress",
                 nullptr);
}

void User::WriteCounted(const std::string& member, const nlohmann::json& value, std::int64_t change,
                        const char* operation, OnComplete onComplete) {
    // Built now, while the caller's claim is in force, and announced only when the write is
    // stored. The caller supplies the change, because a plain write reads nothing to compare with.
    ProfileLedger::Entry entry{uuid,
                               ProfileLedger::Reason(operation),
                               ProfileLedger::ClaimInForce(),
                               {{member, change}},
                               false};
    Write(member, value, std::move(onComplete),
          [entry = std::move(entry)] { ProfileLedger::Announce(entry); });
}

void User::SetIslandChestPrize(const std::string& range, bool value, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    DatabaseReference ref =
        UsableEntry("island_chest_prize", range, "SetIslandChestPrize", "range name", onComplete);
    if (!ref.IsValid()) return;
    // Looked up before the copy changes, for the ledger: from false to true counts 1, setting true
    // again counts 0, and going back to false counts -1.
    const bool before = IslandChestCollected(range);
    island_chest_prize.SetIslandChestPrize(range, value);
    Raise(EventsManager::ON_UPDATE_ISLAND_CHEST);
    ProfileLedger::Entry entry{
        uuid,
        ProfileLedger::Reason("SetIslandChestPrize"),
        ProfileLedger::ClaimInForce(),
        {{"island_chest_prize/" + range, (value ? 1 : 0) - (before ? 1 : 0)}},
        false};
    // The callback touches no field of the profile, only what it has captured, so it needs no
    // lifetime check.
    ref.SetValue(value, [onComplete, entry = std::move(entry),
                         underWay = ProfileLedger::WriteUnderWay()](const CloudResult& result) {
        if (result.Succeeded()) ProfileLedger::Announce(entry);
        Report(onComplete, result.Succeeded());
    });
}

bool User::IslandChestCollected(const std::string& range) const {
    for (const auto& [name, collected] : island_chest_prize.prizes)
        if (name == range) return collected;
    // An unknown range gives the same answer as an earned chest that is still waiting.
    return false;
}

// --- Plain setters ----------------------------------------------------------

void User::SetSound(bool value, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    // The field changes before the event is raised, so listeners already read the new value. The
    // write comes last, and its failure does not undo the change.
    sound = value;
    Raise(EventsManager::ON_CHANGE_SOUND);
    Write("sound", value, std::move(onComplete));
}

void User::SetMusic(bool value, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    music = value;
    Raise(EventsManager::ON_CHANGE_MUSIC);
    Write("music", value, std::move(onComplete));
}

void User::SetFacebookPrize(OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    // Sets the mark without paying anything; ClaimFacebookPrize does both in one update.
    facebook_login_prize_collected = true;
    Write(kFacebookPrizeMember, true, std::move(onComplete));
}

void User::SetCurrentTournament(const std::string& id, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    current_tournament = id;
    Write("currentTournament", id, std::move(onComplete));
}

void User::SetAdsRemoved(OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    isAdsRemoved = true;
    Raise(EventsManager::ON_ADS_REMOVED);
    Write("isAdsRemoved", true, std::move(onComplete));
}

void User::RemoveTournamentPrize(const std::string& key, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    DatabaseReference ref =
        UsableEntry("tournament_prizes", key, "RemoveTournamentPrize", "prize key", onComplete);
    if (!ref.IsValid()) return;
    // Taken from the copy before the cloud answers, so the prize is not offered again in the
    // meantime.
    ForgetTournamentPrize(key);
    ref.RemoveValue(
        [onComplete](const CloudResult& result) { Report(onComplete, result.Succeeded()); });
}

void User::SetCounterDailyBonus(std::int64_t value) {
    TS_ASSERT_UI_THREAD();
    counter_dayli_bunus = value;
    Write("counterDailyBonus", value, nullptr);
}

void User::AddCounterDailyBonus(std::int64_t value) {
    TS_ASSERT_UI_THREAD();
    // Adds to the copy and writes the resulting total, where SetCounterDailyBonus replaces the
    // count.
    counter_dayli_bunus += value;
    Write("counterDailyBonus", counter_dayli_bunus, nullptr);
}

void User::SetLastTimeDailyBonus(std::int64_t value) {
    TS_ASSERT_UI_THREAD();
    last_time_dayli_bunus = value;
    Write("lastTimeDailyBonus", value, nullptr);
}

void User::SetLastTimeDailySpin(std::int64_t value) {
    TS_ASSERT_UI_THREAD();
    last_time_dayli_spin = value;
    Write("lastTimeDailySpin", value, nullptr);
}

void User::IncrementDailySpinCount() {
    TS_ASSERT_UI_THREAD();
    counter_dayli_spin += 1;
    Write("countDailySpin", counter_dayli_spin, nullptr);
}

void User::SetNeedUpdateName(bool value) {
    TS_ASSERT_UI_THREAD();
    need_update_name = value;
    Write("needUpdateName", value, nullptr);
}

void User::SetPromo1Timer() {
    TS_ASSERT_UI_THREAD();
    // Keeps the moment of this call, in server time; IsPromo1Active hands it to the configuration.
    promo1_timer = Now();
    Write("offers/promo1", promo1_timer, nullptr);
}

void User::IncrementRewardedAds() {
    TS_ASSERT_UI_THREAD();
    rewarded_ads += 1;
    const auto& milestones = RewardedAdsMilestones();
    // Only an exact hit is logged: the 10th ad sends "rewardedAds10", the 11th nothing, and after
    // the 100th only the 200th is left.
    if (std::find(milestones.begin(), milestones.end(), rewarded_ads) != milestones.end())
        AnalyticsSink::Cloud().LogEvent("rewardedAds" + std::to_string(rewarded_ads));
    Write("rewardedAds", rewarded_ads, nullptr);
}

// --- Confirmed setters ------------------------------------------------------

void User::SetConfirmed(const std::string& member, const std::string& value,
                        std::string User::*field, const char* event, OnComplete onComplete) {
    // Offline nothing is written, and onComplete is not called.
    if (!Utils::IsHasInternet(true)) return;
    // Unlike the plain setters, the field changes only after the write has succeeded, so a name or
    // image the cloud refused is not shown. The pointer to member lets both share this code, and
    // Write runs the step only while the profile exists, which the captured `this` relies on.
    Write(member, value, std::move(onComplete), [this, value, field, event] {
        this->*field = value;
        Raise(event);
        AskTournamentCheck();
    });
}

void User::SetName(const std::string& value, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    SetConfirmed("name", value, &User::name, EventsManager::ON_CHANGE_NAME, std::move(onComplete));
}

void User::SetImg(const std::string& value, OnComplete onComplete) {
    TS_ASSERT_UI_THREAD();
    SetConfirmed("img", value, &User::img, EventsManager::ON_CHANGE_IMG, std::move(onComplete));
}

// --- Daily events -----------------------------------------------------------

void User::SaveDailyEvent(CONFIG::DailyEventsType type, double value) {
    TS_ASSERT_UI_THREAD();
    Log::Info("SaveDailyEvent: " + Utils::EnumToString(type));
    // Taken once, so that the entry and the path it is stored under name the same day even around
    // midnight.
    const auto day = static_cast<std::int32_t>(CONFIG::DailyEvents::GetTotalDayOrder());
    const USER::DailyEvent entry(type, value, day);
    daily_events.push_back(entry);
    // Each entry is pushed under a key of its own, so entries do not overwrite one another and
    // nothing has to be read first.
    Member("daily_events/day_" + std::to_string(day))
        .PushValue(entry.ToJson(), [](const CloudResult& result, const std::string&) {
            if (!result.Succeeded()) Log::Warn("SaveDailyEvent: " + result.Describe());
        });
}

void User::ClearDailyEvents() {
    TS_ASSERT_UI_THREAD();
    daily_events.clear();
    // Removes the entries of every day, including those of earlier days that ParceRecord does not
    // load.
    Member("daily_events").RemoveValue([](const CloudResult& result) {
        if (!result.Succeeded()) Log::Warn("ClearDailyEvents: " + result.Describe());
    });
}

void User::SetDailyEventCollectedForDay() {
    TS_ASSERT_UI_THREAD();
    // The key is taken once, so a change of day between the steps cannot put the mark in the copy
    // and the one in the cloud on different days.
    const std::string today = Today();
    // Has to be looked up before the day is noted: the ledger counts 1 for the first mark and 0
    // for a repeated one.
    const bool before =
        std::find(daily_events_collected_prizes.begin(), daily_events_collected_prizes.end(),
                  today) != daily_events_collected_prizes.end();
    NoteDailyTaskCollected(today);
    WriteCounted("daily_events_collected_prizes/" + today, true, before ? 0 : 1,
                 "SetDailyEventCollectedForDay", nullptr);
}

bool User::IsDailyEventCollectedForToday() const {
    TS_ASSERT_UI_THREAD();
    return CONFIG::DailyEvents::CollectedForToday(daily_events_collected_prizes,
                                                  CONFIG::DailyEvents::GetTotalDayOrder());
}

bool User::IsPromo1Active() {
    TS_ASSERT_UI_THREAD();
    // The question may itself change the profile: the callback handed over restarts the timer and
    // writes it to the cloud, which is why this method is not const.
    return App::Instance().config->promo1.IsActive(App::Instance().serverTime(), promo1_timer,
                                                   [this](std::int64_t) { SetPromo1Timer(); });
}

TS_REGISTER_MANAGER(User)

namespace {
// The audio manager plays by the profile's sound and music settings.
const bool kAudioFollowsTheProfile = [] {
    // The settings are handed over as functions and not as values, because this runs during static
    // initialisation. Each call looks up the user afresh and so follows later changes.
    AudioManager::ReadSettingsFrom([] { return App::Instance().user->sound; },
                                   [] { return App::Instance().user->music; });
    // The value has no use of its own; the constant exists so that its initialiser runs at
    // start-up.
    return true;
}();
}  // namespace

}  // namespace twinsight
