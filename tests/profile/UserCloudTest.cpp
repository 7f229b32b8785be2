// The profile against a real twinsight-cloud on 127.0.0.1: loading,
// creation, the read-modify-write operations and the access rules' refusals,
// seen from the stored record.
#include <gtest/gtest.h>

#include "content/Config.h"
#include "core/App.h"
#include "core/Utils.h"
#include "platform/services/AppPaths.h"
#include "profile/User.h"
#include "support/CloudFixture.h"
#include "support/TempDir.h"

namespace twinsight::testing {
namespace {

// Operations go through the game's own user, while Record and Stored look at the server's copy
// through the cloud's client, so a test can compare what the profile believes with what was really
// written. Each test has its own cloud, built with the fixture and checked in SetUp.
class UserCloudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App::ResetForTests();
        // The operations log analytics lines: keep them out of the real root.
        AppPaths::SetRoot(root.path());
        ASSERT_TRUE(cloud.Ok()) << cloud.Error();
        cloud.InstallAsDefaults();
        Utils::SetInternetChecker([] { return true; });
    }
    void TearDown() override {
        // Requests still under way get a moment to report before the registry holding their user
        // is reset.
        CloudFixture::RunFor(0.05);
        Utils::SetInternetChecker(nullptr);
        App::ResetForTests();
        AppPaths::SetRoot({});
    }

    User& user() { return *App::Instance().user; }
    DatabaseReference Record() { return cloud.Users().Child("users/" + cloud.UserId()); }
    nlohmann::json Stored(const std::string& member) {
        // A failed read turns into a string, so it cannot be mistaken for a missing member, which
        // reads as null. It also has size 1, so the wait for two daily events does not take it for
        // success.
        return cloud.Read(Record().Child(member)).value_or("read failed");
    }

    // Runs an operation with a completion until it reports (or 10 s pass).
    template <class Op>
    std::optional<bool> Run(Op op) {
        // Three outcomes are possible: true, false, or empty when nothing was reported in time.
        // Comparing with true or false therefore fails on a timeout as well.
        std::optional<bool> status;
        op([&](bool ok) { status = ok; });
        CloudFixture::RunUntil([&] { return status.has_value(); });
        return status;
    }
    std::optional<bool> Load() {
        return Run([&](auto cb) { user().fech(cloud.UserId(), cb); });
    }

    TempDir root;
    CloudFixture cloud;
};

TEST_F(UserCloudTest, MissingRecordIsCreatedWithTheStartingValues) {
    ASSERT_EQ(Load(), true);
    const nlohmann::json record = Stored("");
    EXPECT_EQ(record["coins"], 100);
    EXPECT_EQ(record["lives"], 5);
    EXPECT_EQ(record["uuid"], cloud.UserId());
    EXPECT_EQ(record["boosters"], (nlohmann::json{{"hint", 1}, {"radar", 1}, {"frozen", 1}}));
    EXPECT_EQ(user().coins, 100);
    EXPECT_EQ(user().boosters, Boosters(1, 1, 1));
    EXPECT_EQ(user().uuid, cloud.UserId());
}

TEST_F(UserCloudTest, OddRecordsLoseNothingAndWritesStayInTheRecord) {
    // Each member is odd in its own way: coins as text, boosters with two types missing, a level
    // that is no object, and rate_level, which must come through untouched.
    const nlohmann::json record{
        {"coins", "250"},
        {"boosters", {{"hint", 2}}},
        {"progress", {{"default", {{"game_0", {{"id", 0}, {"points", 10}}}, {"game_1", "junk"}}}}},
        {"tournament_prizes", {{"p1", {{"prize", {{"coins", 300}}}, {"tournament", "t"}}}}},
        {"rate_level", 4}};
    ASSERT_TRUE(cloud.Write(Record(), record).Succeeded());
    ASSERT_EQ(Load(), true);
    EXPECT_EQ(user().uuid, cloud.UserId()) << "a record without uuid keeps the account id";
    EXPECT_EQ(user().coins, 250);
    // Level 0 has a proper entry and "junk" does not count as passed, so level 1 is next. Once it
    // is saved below, the answer becomes 2.
    EXPECT_EQ(user().GetLastNotPassedDefaultGame(), 1);
    EXPECT_EQ(Stored(""), record) << "loading changes nothing";

    // Run waits for each completion before the next operation starts, so these read-modify-write
    // steps don't overlap. The text "250" is read as a number, and 250 + 100 is stored as 350.
    EXPECT_EQ(Run([&](auto cb) { user().AddCoins(100, cb); }), true);
    EXPECT_EQ(Run([&](auto cb) { user().AddBoosters({{Boosters::Type::radar, 3}}, cb); }), true);
    EXPECT_EQ(Run([&](auto cb) { user().SaveProgress(1, 0.5f, 1.6, cb); }), true);
    EXPECT_EQ(Run([&](auto cb) { user().RemoveTournamentPrize("p1", cb); }), true);
    EXPECT_EQ(Run([&](auto cb) { user().SetName("Tess", cb); }), true);
    // The star chest's read-modify-write reports to no one: wait for its write.
    CloudFixture::RunUntil([&] { return Stored("star_chest") == 1; });

    const nlohmann::json after = Stored("");
    EXPECT_EQ(after["coins"], 350);
    EXPECT_EQ(after["boosters"], (nlohmann::json{{"hint", 2}, {"radar", 3}}));
    EXPECT_EQ(after["progress"]["default"]["game_1"]["points"], 500);
    EXPECT_EQ(after["progress"]["default"]["game_0"], record["progress"]["default"]["game_0"]);
    // "p1" was the only prize, so removing it takes the emptied parent away too.
    EXPECT_FALSE(after.contains("tournament_prizes"));
    EXPECT_EQ(after["name"], "Tess");
    EXPECT_EQ(after["star_chest"], 1);
    EXPECT_EQ(after["rate_level"], 4);
    EXPECT_EQ(user().GetLastNotPassedDefaultGame(), 2);
}

// Changes of one counter started before the first has answered: each read
// the same stored value and wrote its own change over it, so one was lost
// (two quick hint presses paid one hint; a spend written over a grant).
TEST_F(UserCloudTest, ChangesStartedTogetherAreAllStored) {
    ASSERT_EQ(Load(), true);
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return Stored("coins") == 100; }));
    user().AddBoosters({{Boosters::Type::hint, 5}});
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return Stored("boosters/hint") == 6; }));
    std::optional<bool> spent;
    user().RemoveBoosters({{Boosters::Type::hint, 1}}, [](bool) {});
    user().RemoveBoosters({{Boosters::Type::hint, 1}}, [](bool) {});
    user().AddBoosters({{Boosters::Type::hint, 3}});
    user().AddCoins(50);
    user().RemoveCoins(30, "hint", [&](bool ok) { spent = ok; });
    user().AddCoins(7);
    EXPECT_EQ(spent, true);
    EXPECT_TRUE(CloudFixture::RunUntil([&] { return Stored("boosters/hint") == 7; }))
        << Stored("boosters/hint");
    EXPECT_TRUE(CloudFixture::RunUntil([&] { return Stored("coins") == 127; })) << Stored("coins");
    CloudFixture::RunFor(0.2);
    EXPECT_EQ(user().coins, 127);
    EXPECT_EQ(user().boosters.hint, 7);
}

TEST_F(UserCloudTest, DailyEventsArePushedOnePerCall) {
    ASSERT_EQ(Load(), true);
    // The two calls are identical on purpose: both must be kept as separate entries, not merged
    // into one.
    user().SaveDailyEvent(CONFIG::DailyEventsType::find_x_differences, 1);
    user().SaveDailyEvent(CONFIG::DailyEventsType::find_x_differences, 1);
    const std::string day = "day_" + std::to_string(CONFIG::DailyEvents::GetTotalDayOrder());
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return Stored("daily_events/" + day).size() == 2; }));

    // A second load reads today's entries back.
    App::ResetForTests();
    // The reset dropped the user that saved the events, so the two entries counted below can only
    // come from the server.
    ASSERT_EQ(Load(), true);
    EXPECT_EQ(user().daily_events.size(), 2u);
}

TEST_F(UserCloudTest, RefusedCallsReportFalseAndCreateNothing) {
    auto other = cloud.CreateOtherUser("other@example.test");
    ASSERT_TRUE(other.has_value());
    // Someone else's record may not be read: no profile, and no new record
    // is written over theirs.
    EXPECT_EQ(Run([&](auto cb) { user().fech(other->userId, cb); }), false);
    // Read through the other player's own client, since this account is refused. A successful read
    // that gives null proves the record is absent, which a refusal could not.
    const auto theirs = cloud.Read(other->users->RootReference().Child("users/" + other->userId));
    ASSERT_TRUE(theirs.has_value());
    EXPECT_TRUE(theirs->is_null());
}

}  // namespace
}  // namespace twinsight::testing
