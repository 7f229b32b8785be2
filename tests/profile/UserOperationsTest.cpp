/*
 * Drives the profile operations of User against an in-memory database and checks what they leave
 * in memory, in the store, on the event bus and in the analytics files. A test seeds stored values
 * with Put and members of user() directly, often to different numbers, so the result shows which
 * of the two an operation starts from. Run then starts the operation and delivers the posted
 * completions, and only after that are the outcomes compared. Failures are armed through failNext
 * before the call, and the offline path is taken by clearing the online flag. SetUp loads the same
 * small record before each test, so expected numbers count from zero coins, zero boosters and five
 * lives unless a test seeds others.
 */
#include <algorithm>

#include "ProfileFixture.h"
#include "content/DailyEvents.h"
#include "platform/services/Prefs.h"
#include "profile/GameProgress.h"

namespace twinsight::testing {
namespace {

// Tells three outcomes apart through Run: true, false, and no report at all. Several tests depend
// on the last one, because some operations drop their completion when a read fails or the device
// is offline.
class UserOperationsTest : public ProfileFixture {
  protected:
    // The base SetUp must come first, since it installs the database and the clock that Load
    // needs. Loading itself records calls and may raise events, so both logs are emptied last;
    // otherwise Raised and Writes would count the setup as part of the test.
    void SetUp() override {
        ProfileFixture::SetUp();
        ASSERT_EQ(Load({{"uuid", kAccount},
                        {"coins", 0},
                        {"lives", 5},
                        {"boosters", {{"hint", 0}, {"radar", 0}, {"frozen", 0}}}}),
                  true);
        events.clear();
        db->calls.clear();
    }
    // Runs `op` with a completion and delivers; the status, if called.
    template <class Op>
    std::optional<bool> Run(Op op) {
        // Stays empty when the operation never calls back, which is how std::nullopt differs from
        // a reported false. The callback writes into this local by reference, so the completion
        // has to be delivered before Run returns.
        std::optional<bool> status;
        op([&](bool ok) { status = ok; });
        Deliver();
        return status;
    }
    // True if the event came at least once since events was last cleared. Loops therefore clear
    // the list before each case, or an event from an earlier case would satisfy a later one.
    bool Raised(const std::string& event) const {
        return std::count(events.begin(), events.end(), event) > 0;
    }
    // Stored times are compared with this value exactly, which works because the fixture installs
    // a manual clock and the tests here never advance it.
    std::int64_t Now() const { return App::Instance().serverTime(); }
};

// Memory holds 240 and the store 250, so adding 100 must give 350. A result of 340 would mean the
// operation had started from the copy in memory and lost 10 stored coins.
TEST_F(UserOperationsTest, AddCoinsTakesTheStoredBalance) {
    db->Put(Path("coins"), 250);
    user().coins = 240;
    EXPECT_EQ(Run([&](auto cb) { user().AddCoins(100, cb); }), true);
    EXPECT_EQ(user().coins, 350);
    EXPECT_EQ(Stored("coins"), 350);
    EXPECT_TRUE(Raised(EventsManager::ON_UPDATE_COINS));
    const auto lines = SinkLines(AnalyticsSink::Cloud());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["event"], "earn_virtual_currency");

    // A failed read or write changes nothing visible and reports nothing.
    for (const char* op : {"get", "set"}) {
        SCOPED_TRACE(op);
        events.clear();
        // An armed failure is used up by the first call of that operation, so each pass breaks one
        // step: first the read, then the write that follows a good read.
        db->failNext[op] =
            CloudResult::Failure(CloudErrorKind::Transport, CloudResult::kCodeNetwork, "down");
        // AddCoins leaves its completion uncalled on failure, hence no status rather than false.
        EXPECT_EQ(Run([&](auto cb) { user().AddCoins(5, cb); }), std::nullopt);
        EXPECT_EQ(Stored("coins"), 350);
        EXPECT_FALSE(Raised(EventsManager::ON_UPDATE_COINS));
    }
}

// The status comes from the check against memory: 40 coins cannot pay 50, even though the store
// holds 100. Once memory can pay, the store is charged separately. With 240 in memory and 250
// stored, both end at 200, so memory takes the stored result and not its own 190. With 60 in
// memory and 30 stored, memory drops to 10, the store stays at 30, and the status is still true.
TEST_F(UserOperationsTest, RemoveCoinsChecksMemoryThenTheStore) {
    struct Case {
        const char* name;
        std::int32_t memory, stored, remove;
        std::optional<bool> status;
        std::int32_t memoryAfter, storedAfter;
    };
    const std::vector<Case> cases = {
        {"not enough in memory", 40, 100, 50, false, 40, 100},
        // The stored balance holds 10 coins this copy has not seen: they are
        // kept (the spending is taken from the stored balance).
        {"enough in memory and in the store", 240, 250, 50, true, 200, 200},
        {"the store cannot cover it", 60, 30, 50, true, 10, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user().coins = c.memory;
        db->Put(Path("coins"), c.stored);
        events.clear();
        // The sink file keeps growing through the loop, so a case is judged by how many lines it
        // added. A refused spending must add none.
        const std::size_t spentBefore = SinkLines(AnalyticsSink::Social()).size();
        EXPECT_EQ(Run([&](auto cb) { user().RemoveCoins(c.remove, "hint", cb); }), c.status);
        EXPECT_EQ(user().coins, c.memoryAfter);
        EXPECT_EQ(Stored("coins"), c.storedAfter);
        EXPECT_EQ(Raised(EventsManager::ON_UPDATE_COINS), *c.status);
        EXPECT_EQ(SinkLines(AnalyticsSink::Social()).size(), spentBefore + (*c.status ? 1 : 0));
    }
    const auto spent = SinkLines(AnalyticsSink::Social()).back();
    EXPECT_EQ(spent["event"], "fb_mobile_spent_credits");
    EXPECT_EQ(spent["params"]["fb_content_type"], "booster");

    // Offline, the call ends before anything is spent: the popup handler runs once, the completion
    // is not called and the balance stays at 100.
    online = false;
    user().coins = 100;
    EXPECT_EQ(Run([&](auto cb) { user().RemoveCoins(10, "time_penalty", cb); }), std::nullopt);
    EXPECT_EQ(user().coins, 100);
    EXPECT_EQ(noInternetPopups, 1);
}

// Memory starts from an empty stock in each case, and only the member that was added is brought up
// to the stored total. In the first case hint becomes 2 + 3 = 5 in both places, while radar stays
// 0 in memory although the store has 1.
TEST_F(UserOperationsTest, AddBoostersAddsFromTheStoredStock) {
    struct Case {
        const char* name;
        nlohmann::json stored;
        User::BoosterList add;
        nlohmann::json storedAfter;
        Boosters memoryAfter;
    };
    // The stored key's own spelling is kept: adding to "Frozen" gives "Frozen": 3 and no second
    // "frozen" member. In the last case the live entry is not a member of the stock, so only hint
    // is written.
    const std::vector<Case> cases = {
        {"present members grow",
         {{"hint", 2}, {"radar", 1}, {"frozen", 0}},
         {{Boosters::Type::hint, 3}},
         {{"hint", 5}, {"radar", 1}, {"frozen", 0}},
         Boosters(5, 0, 0)},
        {"a missing member is added from 0",
         {{"hint", 2}},
         {{Boosters::Type::radar, 3}},
         {{"hint", 2}, {"radar", 3}},
         Boosters(0, 3, 0)},
        {"member names match without case",
         {{"Frozen", 1}},
         {{Boosters::Type::frozen, 2}},
         {{"Frozen", 3}},
         Boosters(0, 0, 3)},
        {"no stored stock at all",
         nullptr,
         {{Boosters::Type::hint, 1}, {Boosters::Type::live, 4}},
         {{"hint", 1}},
         Boosters(1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user().boosters = Boosters();
        // Put with a null value erases the node, so the last case really starts without any stored
        // stock instead of with the one left by the case before.
        db->Put(Path("boosters"), c.stored);
        events.clear();
        EXPECT_EQ(Run([&](auto cb) { user().AddBoosters(c.add, cb); }), true);
        EXPECT_EQ(Stored("boosters"), c.storedAfter);
        EXPECT_EQ(user().boosters, c.memoryAfter);
        EXPECT_TRUE(Raised(EventsManager::ON_UPDATE_BOOSTERS));
    }
    // Without the stored stock nothing is written over it.
    db->Put(Path("boosters"), {{"hint", 9}});
    // The new stock is computed from the stored one, so a cancelled read has to end the operation.
    // Writing anyway would replace the 9 hints with a guess.
    db->failNext["get"] = CloudResult::Cancelled();
    EXPECT_EQ(Run([&](auto cb) {
                  user().AddBoosters({{Boosters::Type::hint, 1}}, cb);
              }),
              std::nullopt);
    EXPECT_EQ(Stored("boosters"), (nlohmann::json{{"hint", 9}}));
}

// The one hint asked for is available but the radar is not, so the whole list is refused. Taking
// items one by one would have removed the hint before finding the radar missing.
TEST_F(UserOperationsTest, RemoveBoostersChecksTheWholeListFirst) {
    user().boosters = Boosters(1, 0, 2);
    db->Put(Path("boosters"), {{"hint", 1}, {"radar", 0}, {"frozen", 2}});
    EXPECT_EQ(
        Run([&](auto cb) {
            user().RemoveBoosters({{Boosters::Type::hint, 1}, {Boosters::Type::radar, 1}}, cb);
        }),
        false);
    EXPECT_EQ(user().boosters, Boosters(1, 0, 2));
    EXPECT_FALSE(Raised(EventsManager::ON_UPDATE_BOOSTERS));
    // Writes counts calls made through the database interface. The Put above changes the tree
    // directly and is not counted, so zero means that RemoveBoosters itself wrote nothing.
    EXPECT_EQ(db->Writes(), 0u);

    EXPECT_EQ(Run([&](auto cb) {
                  user().RemoveBoosters({{Boosters::Type::frozen, 1}}, cb);
              }),
              true);
    EXPECT_EQ(user().boosters, Boosters(1, 0, 1));
    EXPECT_EQ(Stored("boosters/frozen"), 1);
    EXPECT_TRUE(Raised(EventsManager::ON_UPDATE_BOOSTERS));
}

TEST_F(UserOperationsTest, LivesStayWithinZeroToFive) {
    struct Case {
        nlohmann::json stored;
        std::int32_t delta;
        std::int32_t after;
    };
    // The sum is clamped: 5 + 3 stops at 5 and 1 - 3 stops at 0. A missing value counts as 5,
    // giving 4 after losing one, and the text "2" is read as a number, giving 3. Memory is not
    // reset between the cases, so these results also show that the stored value is the base.
    for (const Case& c : {Case{5, 3, 5}, Case{1, -3, 0}, Case{nullptr, -1, 4}, Case{"2", 1, 3}}) {
        SCOPED_TRACE(c.stored.dump() + " " + std::to_string(c.delta));
        db->Put(Path("lives"), c.stored);
        events.clear();
        user().RemoveAddLives(c.delta);
        Deliver();
        EXPECT_EQ(user().lives, c.after);
        EXPECT_EQ(Stored("lives"), c.after);
        EXPECT_TRUE(Raised(EventsManager::ON_UPDATE_LIVES));
    }
    // While unlimited lives run nothing changes.
    user().immortality_time = Now() + 1000;
    // Emptied so that the check below covers reads as well as writes: with unlimited lives
    // running, the database is not even asked.
    db->calls.clear();
    user().RemoveAddLives(-1);
    Deliver();
    EXPECT_TRUE(db->calls.empty());
}

TEST_F(UserOperationsTest, LifeTimerAndUnlimitedLives) {
    // With true, the old time moves forward by 3600 seconds, from 4000 seconds ago to 400 seconds
    // ago, so the time already waited towards the next life is kept. With false, the timer
    // restarts at the current time.
    user().last_lose_live_time = Now() - 4000;
    user().SetLastLoseLiveTime(true);
    Deliver();
    EXPECT_EQ(user().last_lose_live_time, Now() - 400);
    EXPECT_EQ(Stored("last_lose_live_time"), Now() - 400);
    user().SetLastLoseLiveTime(false);
    Deliver();
    EXPECT_EQ(user().last_lose_live_time, Now());

    // A running period is extended; the lives are not touched.
    db->Put(Path("lives"), 2);
    user().lives = 2;
    // The 3600 seconds are added to the end of the running period, 1000 + 3600 = 4600 from now,
    // rather than counted from now.
    user().immortality_time = Now() + 1000;
    EXPECT_EQ(Run([&](auto cb) { user().AddImmortalityTime(3600, cb); }), true);
    EXPECT_EQ(user().immortality_time, Now() + 4600);
    EXPECT_EQ(Stored("immortality_time"), Now() + 4600);
    EXPECT_EQ(user().lives, 2);
    // None running: it starts now and the lives are filled.
    user().immortality_time = 0;
    EXPECT_EQ(Run([&](auto cb) { user().AddImmortalityTime(60, cb); }), true);
    EXPECT_EQ(user().immortality_time, Now() + 60);
    EXPECT_EQ(Stored("lives"), 5);
}

// Points are the seconds times 1000 with the rest cut off: 12.3456 becomes 12345, not 12346. The 2
// stars go on top of the 3 already stored, and passing game 5 makes 6 the next one to play.
TEST_F(UserOperationsTest, SaveProgressStoresThousandthsAndFillsTheStarChest) {
    db->Put(Path("star_chest"), 3);
    user().current_tournament = "t9";
    EXPECT_EQ(Run([&](auto cb) { user().SaveProgress(5, 12.3456f, 2.0, cb); }), true);
    EXPECT_EQ(
        Stored("progress/default/game_5"),
        (nlohmann::json{
            {"date", Now()}, {"id", 5}, {"points", 12345}, {"tournament", "t9"}, {"stars", 2.0}}));
    EXPECT_EQ(user().GetLastNotPassedDefaultGame(), 6);
    EXPECT_EQ(user().star_chest, 5);
    EXPECT_EQ(Stored("star_chest"), 5);
    EXPECT_TRUE(Raised(EventsManager::ON_UPDATE_STAR_CHEST));

    // The game and its stars go in one write: when it fails, neither is
    // stored. The win still counts and stays on the device; the next chance
    // stores it, once.
    const auto kept = [&] {
        // Parsing runs with exceptions off, so text that is not JSON gives a discarded value and
        // is_object is false. The contains check has to precede the lookup, because indexing a
        // const object with an absent key is undefined. An account with no kept wins yields null.
        const auto all =
            nlohmann::json::parse(Prefs::Instance().GetString(User::kKeptWinsPref), nullptr, false);
        return all.is_object() && all.contains(user().uuid) ? all[user().uuid] : nlohmann::json();
    };
    // Breaks first the read and then the combined write. Unlike AddCoins, SaveProgress reports
    // false here. The next game moves on to 7 at once, but the star chest stays at 5 in memory
    // too, since the stars count only when they are stored.
    for (const char* op : {"get", "update"}) {
        db->failNext[op] = CloudResult::Failure(CloudErrorKind::Http, 500, "boom", 500);
        EXPECT_EQ(Run([&](auto cb) { user().SaveProgress(6, 0.5f, 1.0, cb); }), false) << op;
        EXPECT_EQ(user().GetLastNotPassedDefaultGame(), 7) << op;
        EXPECT_EQ(user().star_chest, 5) << op;
        EXPECT_EQ(Stored("star_chest"), 5) << op;
        EXPECT_TRUE(Stored("progress/default/game_6").is_null()) << op;
        EXPECT_TRUE(kept().contains("6")) << op;
    }
    // The first chance stores the win and drops it from the device; the second must find nothing
    // to do. The chest goes from 5 to 6, and a double store would show as 7.
    for (int chance = 0; chance < 2; ++chance) {
        user().StoreKeptWins();
        Deliver();
    }
    EXPECT_EQ(Stored("progress/default/game_6")["points"], 500);
    EXPECT_EQ(Stored("star_chest"), 6) << "stored once";
    EXPECT_TRUE(kept().is_null());
    // A win whose write was stored but never answered is forgotten, not
    // stored again.
    db->Put(Path("progress/default/game_7"), GameProgress(7, Now(), 100, 2.0, "").ToJson());
    db->Put(Path("star_chest"), 8);
    // Puts the same win on the device as in the store, with its 2 stars already in the chest.
    // Storing it again would raise the chest from 8 to 10. The game must still count as passed,
    // which moves the next one to 8.
    Prefs::Instance().SetString(
        User::kKeptWinsPref,
        nlohmann::json{{user().uuid, {{"7", GameProgress(7, Now(), 100, 2.0, "").ToJson()}}}}
            .dump());
    user().StoreKeptWins();
    Deliver();
    EXPECT_EQ(Stored("star_chest"), 8);
    EXPECT_TRUE(kept().is_null());
    EXPECT_EQ(user().GetLastNotPassedDefaultGame(), 8);

    online = false;
    EXPECT_EQ(Run([&](auto cb) { user().SaveProgress(6, 0.5f, 1.0, cb); }), std::nullopt);
    EXPECT_EQ(noInternetPopups, 1);
}

TEST_F(UserOperationsTest, StarChestCounters) {
    db->Put(Path("star_chest"), 10);
    // Fractions of a star are cut off: 10 + 2.9 gives 12. Only the store was seeded, so the 10
    // must have been read from there.
    user().IncrementStarChestProgress(2.9);
    Deliver();
    EXPECT_EQ(user().star_chest, 12);
    struct Case {
        std::int32_t have, remove, left;
    };
    for (const Case& c : {Case{25, 20, 5}, Case{15, 20, 0}}) {
        // Only memory is set, and the stored result follows it: 25 - 20 leaves 5 although the
        // store held 12. Removing more than there is, 15 - 20, stops at 0.
        user().star_chest = c.have;
        EXPECT_EQ(Run([&](auto cb) { user().RemoveFromStarChestProgress(c.remove, cb); }), true);
        EXPECT_EQ(user().star_chest, c.left);
        EXPECT_EQ(Stored("star_chest"), c.left);
    }
    user().IncrementStarChestOpenedProgress();
    Deliver();
    EXPECT_EQ(Stored("star_chest_opened"), 1);
}

TEST_F(UserOperationsTest, PlainSettersWriteTheirChild) {
    struct Case {
        const char* name;
        std::function<void(User::OnComplete)> op;
        const char* member;
        nlohmann::json value;
        const char* event;  // "" for none
    };
    // Operations called without a completion invoke cb themselves, so for them the status proves
    // nothing and the stored value is the real check. The order matters for the counter: the add
    // case expects 4 + 2 = 6 and needs the set case to have run just before it.
    const std::vector<Case> cases = {
        {"sound", [&](auto cb) { user().SetSound(false, cb); }, "sound", false,
         EventsManager::ON_CHANGE_SOUND},
        {"music", [&](auto cb) { user().SetMusic(false, cb); }, "music", false,
         EventsManager::ON_CHANGE_MUSIC},
        {"facebook prize", [&](auto cb) { user().SetFacebookPrize(cb); },
         "facebookLoginPrizeCollected", true, ""},
        {"tournament", [&](auto cb) { user().SetCurrentTournament("t3", cb); }, "currentTournament",
         "t3", ""},
        {"ads removed", [&](auto cb) { user().SetAdsRemoved(cb); }, "isAdsRemoved", true,
         EventsManager::ON_ADS_REMOVED},
        {"island chest", [&](auto cb) { user().SetIslandChestPrize("0-9", false, cb); },
         "island_chest_prize/0-9", false, EventsManager::ON_UPDATE_ISLAND_CHEST},
        {"bonus counter",
         [&](auto cb) {
             user().SetCounterDailyBonus(4);
             cb(true);
         },
         "counterDailyBonus", 4, ""},
        {"bonus counter add",
         [&](auto cb) {
             user().AddCounterDailyBonus(2);
             cb(true);
         },
         "counterDailyBonus", 6, ""},
        {"bonus time",
         [&](auto cb) {
             user().SetLastTimeDailyBonus(77);
             cb(true);
         },
         "lastTimeDailyBonus", 77, ""},
        {"spin time",
         [&](auto cb) {
             user().SetLastTimeDailySpin(88);
             cb(true);
         },
         "lastTimeDailySpin", 88, ""},
        {"spin count",
         [&](auto cb) {
             user().IncrementDailySpinCount();
             cb(true);
         },
         "countDailySpin", 1, ""},
        {"name request",
         [&](auto cb) {
             user().SetNeedUpdateName(true);
             cb(true);
         },
         "needUpdateName", true, ""},
        {"offer timer",
         [&](auto cb) {
             user().SetPromo1Timer();
             cb(true);
         },
         "offers/promo1", App::Instance().serverTime(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        EXPECT_EQ(Run(c.op), true);
        EXPECT_EQ(Stored(c.member), c.value);
        if (*c.event) {
            EXPECT_TRUE(Raised(c.event));
        }
    }
    EXPECT_FALSE(user().sound);
    EXPECT_EQ(user().counter_dayli_bunus, 6);
    // The chest was stored with the value false, so this asks whether an entry exists, not whether
    // its prize is still open.
    EXPECT_TRUE(user().island_chest_prize.IfExist("0-9"));

    // A failed write is reported; the in-memory change stays.
    db->failNext["set"] = CloudResult::Failure(CloudErrorKind::Http, 403, "denied", 403);
    EXPECT_EQ(Run([&](auto cb) { user().SetMusic(true, cb); }), false);
    EXPECT_TRUE(user().music);
}

// An empty key would make the path end at the parent node, so removing one prize would remove them
// all, and "p1/prize" would reach inside a prize instead of naming one. Such keys must be refused
// with false before anything is written, and the claims must not pay either.
TEST_F(UserOperationsTest, KeysThatWouldAddressTheWrongNodeAreRefused) {
    db->Put(Path("tournament_prizes"),
            {{"p1", {{"prize", {{"coins", 1}}}}}, {"p2", {{"prize", {{"coins", 2}}}}}});
    db->Put(Path("island_chest_prize"), {{"0-9", true}});
    const nlohmann::json coins = Stored("coins");
    for (const char* key : {"", "p1/prize"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Run([&](auto cb) { user().RemoveTournamentPrize(key, cb); }), false);
        EXPECT_EQ(Run([&](auto cb) { user().SetIslandChestPrize(key, false, cb); }), false);
        EXPECT_EQ(Run([&](auto cb) { user().ClaimIslandChest(key, 40, cb); }), false);
        EXPECT_EQ(
            Run([&](auto cb) { user().ClaimTournamentPrize(key, User::Grant{.coins = 50}, cb); }),
            false);
    }
    EXPECT_EQ(Stored("tournament_prizes").size(), 2u);
    EXPECT_EQ(Stored("island_chest_prize"), (nlohmann::json{{"0-9", true}}));
    EXPECT_EQ(Stored("coins"), coins);

    // Memory is filled by hand to match the store, so the removal can be seen in both: p1 goes and
    // p2 remains.
    user().tournament_prizes = {TournamentPrize("p1", {}), TournamentPrize("p2", {})};
    EXPECT_EQ(Run([&](auto cb) { user().RemoveTournamentPrize("p1", cb); }), true);
    EXPECT_EQ(Stored("tournament_prizes").size(), 1u);
    ASSERT_EQ(user().tournament_prizes.size(), 1u);
    EXPECT_EQ(user().tournament_prizes[0].key, "p2");
}

// A prize is paid while the stored profile owes it, with what marks it
// taken in the same write; a second claim finds it taken and pays nothing.
TEST_F(UserOperationsTest, APrizeIsPaidOnceWhileTheStoredProfileOwesIt) {
    const std::int64_t today = CONFIG::DailyEvents::GetTotalDayOrder();
    const std::string todayKey = "day_" + std::to_string(today);
    struct Case {
        const char* name;
        // Path below the account's record, so one loop can reset and check prizes that are marked
        // in different places.
        std::string taken;  // the member that marks it taken: false while owed
        std::function<void(User::OnComplete)> claim;
    };
    const std::vector<Case> cases = {
        {"island chest", "island_chest_prize/0-4",
         [&](User::OnComplete cb) { user().ClaimIslandChest("0-4", 40, std::move(cb)); }},
        {"Facebook prize", "facebookLoginPrizeCollected",
         [&](User::OnComplete cb) { user().ClaimFacebookPrize(40, std::move(cb)); }},
        {"daily task", "daily_events_collected_prizes/" + todayKey,
         [&](User::OnComplete cb) {
             user().ClaimDailyTask(today, User::Grant{.coins = 40}, std::move(cb));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->Put(Path("coins"), 100);
        // Storing false makes the prize owed again whatever an earlier case left. The first claim
        // pays 100 + 40 = 140 and flips the mark to true; the second sees the mark, reports false
        // and leaves 140.
        db->Put(Path(c.taken), false);
        EXPECT_EQ(Run([&](auto cb) { c.claim(cb); }), true);
        EXPECT_EQ(Stored("coins"), 140);
        EXPECT_EQ(Stored(c.taken), true);
        EXPECT_EQ(Run([&](auto cb) { c.claim(cb); }), false);
        EXPECT_EQ(Stored("coins"), 140);
    }
}

// The name and the image change in memory only once the write has succeeded, so a failed write
// leaves "Old" in place and raises no event. SetMusic, by contrast, keeps its change in memory
// when the write fails.
TEST_F(UserOperationsTest, ConfirmedSettersChangeOnlyAfterTheWrite) {
    user().name = "Old";
    db->failNext["set"] = CloudResult::Failure(CloudErrorKind::Http, 500, "boom", 500);
    EXPECT_EQ(Run([&](auto cb) { user().SetName("New", cb); }), false);
    EXPECT_EQ(user().name, "Old");
    EXPECT_FALSE(Raised(EventsManager::ON_CHANGE_NAME));

    EXPECT_EQ(Run([&](auto cb) { user().SetName("New", cb); }), true);
    EXPECT_EQ(user().name, "New");
    EXPECT_EQ(Stored("name"), "New");
    EXPECT_TRUE(Raised(EventsManager::ON_CHANGE_NAME));

    EXPECT_EQ(Run([&](auto cb) { user().SetImg("users_images/custom*me.jpg", cb); }), true);
    EXPECT_EQ(user().img, "users_images/custom*me.jpg");
    EXPECT_TRUE(Raised(EventsManager::ON_CHANGE_IMG));

    online = false;
    // Cleared after the successful writes, so an empty list shows that the offline attempt never
    // reached the database.
    db->calls.clear();
    EXPECT_EQ(Run([&](auto cb) { user().SetImg("x*y.jpg", cb); }), std::nullopt);
    EXPECT_TRUE(db->calls.empty());
    EXPECT_EQ(noInternetPopups, 1);
}

TEST_F(UserOperationsTest, RewardedAdsMilestones) {
    struct Case {
        std::int32_t from;
        bool logged;
    };
    // The new count decides, not the old one: 9 becomes 10 and 199 becomes 200, and both are
    // logged, while 101 and 1 are not. The event name carries the new count, as in rewardedAds10.
    for (const Case& c : {Case{9, true}, Case{100, false}, Case{199, true}, Case{0, false}}) {
        SCOPED_TRACE(c.from);
        user().rewarded_ads = c.from;
        // Lines from earlier cases stay in the file, so a case is checked by the difference in
        // length.
        const std::size_t before = SinkLines(AnalyticsSink::Cloud()).size();
        user().IncrementRewardedAds();
        Deliver();
        const auto lines = SinkLines(AnalyticsSink::Cloud());
        ASSERT_EQ(lines.size(), before + (c.logged ? 1 : 0));
        if (c.logged) {
            EXPECT_EQ(lines.back()["event"], "rewardedAds" + std::to_string(c.from + 1));
        }
        EXPECT_EQ(Stored("rewardedAds"), c.from + 1);
    }
}

TEST_F(UserOperationsTest, DailyEventsAddOneEntryPerCall) {
    const std::string day = "day_" + std::to_string(CONFIG::DailyEvents::GetTotalDayOrder());
    // Two calls of the same type must leave two entries, not one overwritten or summed entry.
    user().SaveDailyEvent(CONFIG::DailyEventsType::use_x_hints, 1);
    user().SaveDailyEvent(CONFIG::DailyEventsType::use_x_hints, 2);
    Deliver();
    const nlohmann::json stored = Stored("daily_events/" + day);
    ASSERT_EQ(stored.size(), 2u);
    for (const auto& [key, entry] : stored.items()) EXPECT_EQ(entry["type"], "use_x_hints");
    EXPECT_EQ(user().daily_events.size(), 2u);

    user().SetDailyEventCollectedForDay();
    Deliver();
    EXPECT_EQ(Stored("daily_events_collected_prizes/" + day), true);
    // Memory keeps the collected days as a list of day keys, while the store keeps a member per
    // day set to true.
    EXPECT_EQ(user().daily_events_collected_prizes, std::vector<std::string>{day});

    // Removes the whole daily_events node, not just today's entries, and empties the list in
    // memory with it.
    user().ClearDailyEvents();
    Deliver();
    EXPECT_TRUE(Stored("daily_events").is_null());
    EXPECT_TRUE(user().daily_events.empty());
}

}  // namespace
}  // namespace twinsight::testing
