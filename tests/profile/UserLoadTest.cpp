/*
 * Checks how a stored JSON record becomes the in-memory User, and what a load does when the record
 * is absent, malformed or cannot be fetched. Load runs the fetch and gives back its completion
 * status; the tests then compare user() with the store, which they reach directly through db.
 * Rounds of a table share one fixture object, so state that matters to a round is reset before its
 * load. A failed read and a missing record are kept strictly apart, because a missing one leads to
 * a new profile being written.
 */
#include "ProfileFixture.h"
#include "platform/services/Log.h"

namespace twinsight::testing {
namespace {

class UserLoadTest : public ProfileFixture {};

TEST_F(UserLoadTest, ObjectDefaultsBeforeLoading) {
    const User fresh;
    EXPECT_EQ(fresh.img, "users_images/default*crocodile.jpg");
    EXPECT_EQ(fresh.name, "NoName");
    EXPECT_EQ(fresh.uuid, "XXxxXxxXXxxXXxxXXxxXXxxXXxxX");
    EXPECT_TRUE(fresh.music);
    EXPECT_TRUE(fresh.sound);
    EXPECT_EQ(fresh.coins, 0);
    // Zero belongs to an object that has not been loaded; a record without lives gives 5 instead.
    EXPECT_EQ(fresh.lives, 0);
    EXPECT_EQ(fresh.boosters, Boosters());
    EXPECT_TRUE(fresh.daily_events.empty());
}

TEST_F(UserLoadTest, RecordsLoadMemberByMember) {
    // The day number is worked out at run time because entries are filed under the current day. If
    // today is 120, the keys are day_120 and day_119.
    const std::int64_t today = CONFIG::DailyEvents::GetTotalDayOrder();
    const std::string dayToday = "day_" + std::to_string(today);
    const std::string dayBefore = "day_" + std::to_string(today - 1);
    struct Case {
        const char* name;
        nlohmann::json record;
        std::function<void(const User&)> check;
    };
    const std::vector<Case> cases = {
        {"absent lives read as 5, absent coins as 0",
         {{"uuid", kAccount}, {"name", "Ann"}},
         [](const User& u) {
             EXPECT_EQ(u.lives, 5);
             EXPECT_EQ(u.coins, 0);
             EXPECT_EQ(u.name, "Ann");
             // An absent img gives an empty string, not the default picture path a fresh User
             // holds.
             EXPECT_EQ(u.img, "");
             EXPECT_TRUE(u.music);
         }},
        {"only today's daily events are read",
         {{"uuid", kAccount},
          {"daily_events",
           {{dayBefore, {{"k1", {{"day", today - 1}, {"type", "win_x_games"}, {"value", 1}}}}},
            {dayToday,
             {{"k2", {{"day", today}, {"type", "USE_X_HINTS"}, {"value", 2}}},
              {"k3", {{"day", today}, {"type", "no such"}, {"value", 1}}},
              {"k4", "not an entry"}}}}}},
         [](const User& u) {
             // Of the four entries two remain: k1 lies under yesterday's key and k4 is a string,
             // not an object. An unknown type does not drop an entry, so k3 counts.
             ASSERT_EQ(u.daily_events.size(), 2u);
             // The type name is matched without regard to case. Index 0 is k2 because the JSON
             // object iterates its keys in sorted order.
             EXPECT_EQ(u.daily_events[0].type, CONFIG::DailyEventsType::use_x_hints);
             EXPECT_EQ(u.daily_events[0].value, 2);
             EXPECT_EQ(u.daily_events[1].type, CONFIG::DailyEventsType::none);
         }},
        {"passed games 0 and 3 make 4 the next game",
         {{"uuid", kAccount},
          {"progress",
           {{"default",
             {{"game_0",
               {{"id", 0}, {"points", 500}, {"stars", 1.5}, {"date", 10}, {"tournament", "t1"}}},
              {"game_3", {{"id", 3}, {"points", 900}, {"stars", 3.0}}},
              {"junk", 12}}}}}},
         [](const User& u) {
             ASSERT_EQ(u.default_progress.games.size(), 2u);
             // The next game is the highest passed id plus one, 3 + 1 = 4; the gap at games 1 and
             // 2 is not looked for. The number stored under "junk" is skipped.
             EXPECT_EQ(u.GetLastNotPassedDefaultGame(), 4);
             EXPECT_EQ(u.default_progress.games[0], GameProgress(0, 10, 500, 1.5, "t1"));
         }},
        {"chests, prizes, statistics, offers and flags",
         {{"uuid", kAccount},
          {"island_chest_prize", {{"0-9", true}, {"10-19", false}}},
          {"tournament_prizes",
           {{"p1", {{"prize", {{"coins", 300}}}, {"tournament", "t7"}}}, {"p2", 5}}},
          {"tournament_statistics",
           {{"win", {{"place_0", {{"a", 1}, {"b", 1}}}, {"place_1", 3}}}, {"fail", {{"x", 1}}}}},
          {"offers", {{"promo1", 12345}}},
          {"boosters", {{"hint", 4}, {"radar", "2"}}},
          {"daily_events_collected_prizes", {{"day_3", true}, {"day_4", true}}},
          {"isAdsRemoved", true},
          {"currentTournament", "t7"},
          {"countDailySpin", 3}},
         [](const User& u) {
             // False marks a chest prize still waiting, true one already collected, so the range
             // 0-9 is passed over.
             EXPECT_EQ(u.island_chest_prize.GetPrizeToCollect(), "10-19");
             ASSERT_EQ(u.tournament_prizes.size(), 1u);
             EXPECT_EQ(u.tournament_prizes[0].key, "p1");
             EXPECT_EQ(u.tournament_prizes[0].GetPrize(),
                       (std::pair<std::string, std::int32_t>{"coins", 300}));
             // A win count is the number of members under the place: a and b make 2. A place that
             // holds a plain number counts as 0.
             EXPECT_EQ(u.tournament_statistics.WinCount("place_0"), 2);
             EXPECT_EQ(u.tournament_statistics.WinCount("place_1"), 0);
             EXPECT_EQ(u.tournament_statistics.fail.size(), 1u);
             EXPECT_EQ(u.promo1_timer, 12345);
             // Numeric text is accepted, so radar "2" reads as 2, and the absent frozen reads as
             // 0.
             EXPECT_EQ(u.boosters, Boosters(4, 2, 0));
             EXPECT_EQ(u.daily_events_collected_prizes,
                       (std::vector<std::string>{"day_3", "day_4"}));
             EXPECT_TRUE(u.isAdsRemoved);
             EXPECT_EQ(u.current_tournament, "t7");
             EXPECT_EQ(u.counter_dayli_spin, 3);
         }},
        {"members of the wrong kind count as absent",
         {{"uuid", kAccount},
          {"coins", "lots"},
          {"lives", {{"a", 1}}},
          {"boosters", 7},
          {"progress", "none"},
          {"island_chest_prize", {1, 2}},
          {"daily_events", 3},
          {"offers", "x"}},
         [](const User& u) {
             // Text that is no number falls back to the same value as an absent member: 0 for
             // coins, 5 for lives.
             EXPECT_EQ(u.coins, 0);
             EXPECT_EQ(u.lives, 5);
             EXPECT_EQ(u.boosters, Boosters());
             EXPECT_TRUE(u.default_progress.games.empty());
             EXPECT_TRUE(u.island_chest_prize.prizes.empty());
             EXPECT_EQ(u.promo1_timer, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the write count below would include calls from earlier rounds.
        db->calls.clear();
        EXPECT_EQ(Load(c.record), true);
        EXPECT_EQ(user().uuid, kAccount);
        c.check(user());
        EXPECT_EQ(db->Writes(), 0u) << "loading writes nothing";
    }
}

TEST_F(UserLoadTest, RecordWithoutUsableUuidKeepsTheAccountId) {
    for (const nlohmann::json& uuidMember : {nlohmann::json(), nlohmann::json(""),
                                             nlohmann::json(42), nlohmann::json("someone-else")}) {
        SCOPED_TRACE(uuidMember.dump());
        nlohmann::json record{{"coins", 10}};
        // The null round stands for a record with no uuid member at all.
        if (!uuidMember.is_null()) record["uuid"] = uuidMember;
        db->tree = nlohmann::json::object();
        ASSERT_EQ(Load(record), true);
        EXPECT_EQ(user().uuid, kAccount);
        // A setting is changed to show which id the write path is built from: the account's own,
        // even where the record names someone else.
        user().SetSound(false);
        Deliver();
        EXPECT_EQ(Stored("sound"), false);
        EXPECT_FALSE(db->tree["users"].contains("sound")) << "nothing lands at the users root";
    }
}

TEST_F(UserLoadTest, MissingOrNonObjectRecordCreatesTheProfile) {
    for (const nlohmann::json& stored :
         {nlohmann::json(), nlohmann::json("garbage"), nlohmann::json(5)}) {
        SCOPED_TRACE(stored.dump());
        db->tree = nlohmann::json::object();
        // In the null round nothing is put, so the node is truly missing; the other rounds leave a
        // value there that is not an object.
        if (!stored.is_null()) db->Put(std::string("users/") + kAccount, stored);
        Log::Capture log;
        // A null argument makes Load use what the store already holds.
        EXPECT_EQ(Load(nullptr), true);
        EXPECT_TRUE(log.Contains("user not exist"));
        const nlohmann::json record = db->At(std::string("users/") + kAccount);
        // A new profile starts with 100 coins, while an existing record that lacks coins loads as
        // 0.
        EXPECT_EQ(record["coins"], 100);
        EXPECT_EQ(record["lives"], 5);
        EXPECT_EQ(record["uuid"], kAccount);
        EXPECT_EQ(record["boosters"], (nlohmann::json{{"hint", 1}, {"radar", 1}, {"frozen", 1}}));
        EXPECT_EQ(record["first_login"], App::Instance().serverTime());
        EXPECT_EQ(record["ios"], false);
        EXPECT_EQ(record["android"], false);
        EXPECT_EQ(user().coins, 100);
        EXPECT_EQ(user().lives, 5);
        EXPECT_EQ(user().boosters, Boosters(1, 1, 1));
        // Name and picture are compared with memory, since their values for a new profile are not
        // fixed by this test.
        EXPECT_EQ(record["name"], user().name);
        EXPECT_EQ(record["img"], user().img);
    }
}

TEST_F(UserLoadTest, FailedOrCancelledCallsReportFalse) {
    struct Case {
        const char* op;
        CloudResult outcome;
        // False lets the read succeed and find nothing, so the load goes on to create the profile
        // and meets the failing set.
        bool recordExists;
    };
    const std::vector<Case> cases = {
        {"get",
         CloudResult::Failure(CloudErrorKind::Transport, CloudResult::kCodeNetwork, "no route"),
         true},
        {"get", CloudResult::Cancelled(), true},
        {"set", CloudResult::Failure(CloudErrorKind::Http, 403, "denied", 403), false},
        {"set", CloudResult::Cancelled(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.outcome.Describe());
        db->tree = nlohmann::json::object();
        if (c.recordExists)
            db->Put(std::string("users/") + kAccount, {{"coins", 77}, {"uuid", kAccount}});
        db->failNext[c.op] = c.outcome;
        db->calls.clear();
        EXPECT_EQ(Load(nullptr), false);
        if (c.recordExists) {
            EXPECT_EQ(db->Writes(), 0u) << "a failed read never replaces the stored record";
            // Were a failed read taken for a missing record, the new profile's 100 coins would
            // replace these 77.
            EXPECT_EQ(db->At(std::string("users/") + kAccount + "/coins"), 77);
        }
    }
}

TEST_F(UserLoadTest, UnusableAccountIdIsRefused) {
    // An empty id would address the users node itself, and a slash would reach one level deeper
    // than an account.
    for (const char* id : {"", "a/b", "a.b"}) {
        SCOPED_TRACE(id);
        std::optional<bool> status;
        user().fech(id, [&](bool ok) { status = ok; });
        Deliver();
        // Refusal still calls the completion, with false, and happens before the database is asked
        // for anything.
        EXPECT_EQ(status, false);
        EXPECT_TRUE(db->calls.empty());
    }
}

TEST_F(UserLoadTest, IslandChestPrizeOrder) {
    IslandChestPrize prizes;
    // An empty string means there is nothing to collect.
    EXPECT_EQ(prizes.GetPrizeToCollect(), "");
    prizes.SetIslandChestPrize("0-9", true);
    EXPECT_EQ(prizes.GetPrizeToCollect(), "");
    prizes.SetIslandChestPrize("10-19", false);
    EXPECT_EQ(prizes.GetPrizeToCollect(), "10-19");
    EXPECT_TRUE(prizes.IfExist("0-9"));
    prizes.SetIslandChestPrize("10-19", true);
    EXPECT_EQ(prizes.GetPrizeToCollect(), "");
    // Setting a known range again changes its entry in place, so three calls leave two entries.
    EXPECT_EQ(prizes.prizes.size(), 2u);
}

}  // namespace
}  // namespace twinsight::testing
