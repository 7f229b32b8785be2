/*
 * Runs database references against the server of a CloudFixture: writes, reads, updates, push
 * keys, ordering and refusals. Get and Await start a call and wait for its completion, so the
 * tests read as a plain sequence of steps. Most work happens below the signed-in user's own
 * record, which Me returns, because other records are refused. The id token sits on the connection
 * shared by the fixture's auth and its databases, so signing out affects the database calls at
 * once.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/Clock.h"
#include "support/CloudFixture.h"

namespace twinsight {
namespace {

using nlohmann::json;
using testing::CloudFixture;

struct Outcome {
    std::optional<CloudResult> result;
    json value;
    std::string key;
};

// Copies the value and the key out of the snapshot inside the completion, so they can be used
// after it has returned. On a missing completion the test fails and the result stays empty.
Outcome Get(const DatabaseReference& ref) {
    Outcome out;
    ref.GetValue([&](const CloudResult& r, const DataSnapshot& s) {
        out.result = r;
        out.value = s.Value();
        out.key = s.Key();
    });
    EXPECT_TRUE(CloudFixture::RunUntil([&] { return out.result.has_value(); }));
    return out;
}

// The millisecond a push key was made in (its first 8 characters).
int64_t KeyMillis(const std::string& key) {
    // The characters stand in ascending ASCII order, so keys sort as strings the way their times
    // sort as numbers. Each character is a base 64 digit: "------10" has the digits 2 and 1 at its
    // end and gives 2 * 64 + 1 = 129. Eight digits make 48 bits, which fit int64_t. The key must
    // use this alphabet only.
    static const std::string kAlphabet =
        "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    int64_t millis = 0;
    for (size_t i = 0; i < 8 && i < key.size(); ++i)
        millis = millis * 64 + static_cast<int64_t>(kAlphabet.find(key[i]));
    return millis;
}

// Returns a Timeout failure if no completion came, so callers can read the kind and code without
// checking for an empty result.
CloudResult Await(const std::function<void(DatabaseReference::Completion)>& start) {
    std::optional<CloudResult> result;
    start([&](const CloudResult& r) { result = r; });
    EXPECT_TRUE(CloudFixture::RunUntil([&] { return result.has_value(); }));
    return result.value_or(
        CloudResult::Failure(CloudErrorKind::Timeout, CloudResult::kCodeTimeout, "test gave up"));
}

class DatabaseClient : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(cloud.Ok()) << cloud.Error(); }
    DatabaseReference Me() { return cloud.Users().Child("users").Child(cloud.UserId()); }
    CloudFixture cloud;
};

TEST_F(DatabaseClient, SetReadUpdateAndRemove) {
    auto me = Me();
    EXPECT_TRUE(
        Await([&](auto done) {
            me.SetValue({{"coins", 10}, {"name", "Tess"}, {"boosters", {{"hint", 1}}}}, done);
        }).Succeeded());
    auto read = Get(me);
    ASSERT_TRUE(read.result->Succeeded()) << read.result->Describe();
    EXPECT_EQ(read.key, cloud.UserId());
    EXPECT_EQ(read.value, json({{"coins", 10}, {"name", "Tess"}, {"boosters", {{"hint", 1}}}}));

    // Update names children, a key may be a path; others stay.
    EXPECT_TRUE(Await([&](auto done) {
                    me.UpdateChildren({{"coins", 12}, {"boosters/radar", 2}}, done);
                }).Succeeded());
    EXPECT_EQ(Get(me).value,
              json({{"coins", 12}, {"name", "Tess"}, {"boosters", {{"hint", 1}, {"radar", 2}}}}));
    // A path as the key of an update reaches a single grandchild, so "hint" beside it survives.
    // The plain key "boosters" would have replaced the whole object.
    EXPECT_EQ(Get(me.Child("boosters/radar")).value, 2);

    EXPECT_TRUE(Await([&](auto done) { me.Child("boosters").RemoveValue(done); }).Succeeded());
    EXPECT_EQ(Get(me).value, json({{"coins", 12}, {"name", "Tess"}}));
    // Setting null removes too; a missing node reads as null, not as a failure.
    EXPECT_TRUE(Await([&](auto done) { me.Child("name").SetValue(nullptr, done); }).Succeeded());
    auto missing = Get(me.Child("name"));
    EXPECT_TRUE(missing.result->Succeeded());
    EXPECT_TRUE(missing.value.is_null());
}

TEST_F(DatabaseClient, KeysWithSpacesAndUnicodeTravelSafely) {
    // Only the slashes split this path, into three levels. The spaces, umlauts, "&", "?" and "="
    // belong to the keys and must not be taken for parts of a URL.
    auto node = Me().Child("daily_events/day 1/Grüße & co?x=1");
    EXPECT_TRUE(Await([&](auto done) { node.SetValue("hi", done); }).Succeeded());
    // Read from the parent, so the keys themselves come back in the value and can be compared
    // character by character.
    EXPECT_EQ(Get(Me().Child("daily_events")).value, json({{"day 1", {{"Grüße & co?x=1", "hi"}}}}));
}

TEST_F(DatabaseClient, PushKeysFromTheCloudAndFromTheClientSortInOrder) {
    auto events = Me().Child("daily_events/day_1");
    std::vector<std::string> keys;
    for (int i = 0; i < 3; ++i) {
        std::optional<CloudResult> result;
        events.PushValue({{"value", i}}, [&](const CloudResult& r, const std::string& key) {
            result = r;
            keys.push_back(key);
        });
        // Waits for each push before the next one starts, so the cloud makes the keys in the order
        // of the values.
        ASSERT_TRUE(CloudFixture::RunUntil([&] { return result.has_value(); }));
        ASSERT_TRUE(result->Succeeded()) << result->Describe();
    }
    // The cloud and the client make keys independently: keys of one
    // millisecond sort by their random part. Make the client's key in the
    // millisecond after the cloud's last one, as any later push is.
    Clock::Set(std::make_shared<ManualClock>((KeyMillis(keys.back()) + 1.5) / 1000.0));
    // Push makes the key on the client, and the value is only written by SetValue below. The clock
    // is set 1.5 ms past the start of the last key's millisecond, not 1 ms, so rounding cannot
    // slip back: after millisecond 1000 it reads 1.0015 s, well inside 1001.
    auto local = events.Push();
    // The manual clock is in place only while the key is made, so the waits below do not run on
    // it.
    Clock::Set(nullptr);
    EXPECT_TRUE(Await([&](auto done) { local.SetValue({{"value", 3}}, done); }).Succeeded());
    keys.push_back(local.Key());
    ASSERT_EQ(keys.size(), 4u);
    for (const auto& k : keys) EXPECT_EQ(k.size(), 20u);

    auto read = Get(events);
    std::vector<std::string> order;
    std::vector<int> values;
    // Wrapped in a snapshot again because Children sorts the way the database does, which is the
    // order under test.
    for (const auto& child : DataSnapshot("day_1", read.value).Children()) {
        order.push_back(child.Key());
        values.push_back(child.Child("value").Value().get<int>());
    }
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(order, keys);
}

TEST_F(DatabaseClient, ChildrenArriveInTheCloudsOrder) {
    auto node = Me().Child("progress");
    EXPECT_TRUE(Await([&](auto done) {
                    node.SetValue({{"b", 1}, {"10", 2}, {"9", 3}, {"a", 4}}, done);
                }).Succeeded());
    std::vector<std::string> order;
    for (const auto& c : DataSnapshot("progress", Get(node).value).Children())
        order.push_back(c.Key());
    // A plain string sort, as nlohmann::json keeps its object keys, would put "10" before "9".
    EXPECT_EQ(order, (std::vector<std::string>{"9", "10", "a", "b"}));
}

TEST_F(DatabaseClient, RefusalsCarryTheirStatus) {
    auto other = cloud.CreateOtherUser("other-" + cloud.UserId().substr(0, 6) + "@example.com");
    ASSERT_TRUE(other.has_value());
    auto theirs = cloud.Users().Child("users").Child(other->userId).Child("coins");

    struct Case {
        const char* what;
        std::function<void(DatabaseReference::Completion)> start;
        int code;
    };
    // Uses the signed-in connection, so the 404 is due to the unknown name and not to a missing
    // token.
    auto unknownInstance = std::make_shared<HttpDatabase>(cloud.Connection(), "nosuch");
    const Case cases[] = {
        {"write to another user's record", [&](auto done) { theirs.SetValue(5, done); }, 403},
        {"read of another user's record",
         [&](auto done) {
             // `done` is captured by value because the completion runs after this function has
             // returned, when its parameter no longer exists.
             theirs.GetValue([done](const CloudResult& r, const DataSnapshot&) { done(r); });
         },
         403},
        {"client write to the config",
         [&](auto done) { cloud.Config().Child("config/x").SetValue(1, done); }, 403},
        {"read of the statistics",
         [&](auto done) {
             cloud.Statistics().Child("users").GetValue(
                 [done](const CloudResult& r, const DataSnapshot&) { done(r); });
         },
         403},
        {"unknown database",
         [&](auto done) { unknownInstance->RootReference().Child("a").SetValue(1, done); }, 404},
    };
    for (const auto& c : cases) {
        CloudResult r = Await(c.start);
        EXPECT_TRUE(r.IsFaulted()) << c.what;
        EXPECT_EQ(r.kind, CloudErrorKind::Http) << c.what;
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.message;
        EXPECT_FALSE(r.message.empty()) << c.what;
    }
    // The other user's record stayed untouched.
    auto check = std::make_shared<HttpDatabase>(other->connection, "users");
    // Read over the other user's own connection, as the first user may not read it. Null shows
    // that the refused 5 did not land.
    EXPECT_EQ(cloud.Read(check->RootReference().Child("users").Child(other->userId)),
              json(nullptr));
}

TEST_F(DatabaseClient, WithoutTokenNothingIsReadOrWritten) {
    auto me = Me();
    ASSERT_TRUE(cloud.Write(me.Child("coins"), 7).Succeeded());
    cloud.Auth()->SignOut();
    // A missing token gives 401, unlike the 403 a signed-in user gets for a record of somebody
    // else.
    EXPECT_EQ(Await([&](auto done) { me.Child("coins").SetValue(99, done); }).code, 401);
    EXPECT_EQ(Get(me.Child("coins")).result->code, 401);
    // The config is open to signed-in users, but not without a token.
    EXPECT_EQ(Get(cloud.Config().Child("config")).result->code, 401);
    // Signing in again shows the value the refused write did not change.
    std::optional<CloudResult> signedIn;
    cloud.Auth()->SignInWithEmailAndPassword(
        cloud.Email(), cloud.Password(), [&](const CloudResult& r, const auto&) { signedIn = r; });
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return signedIn.has_value(); }));
    ASSERT_TRUE(signedIn->Succeeded());
    EXPECT_EQ(Get(me.Child("coins")).value, 7);
}

TEST_F(DatabaseClient, ConfigIsReadableBySignedInUsers) {
    auto read = Get(cloud.Config().Child("config").Child("facebook_prize_value"));
    ASSERT_TRUE(read.result->Succeeded()) << read.result->Describe();
    EXPECT_EQ(read.value, 150);
}

TEST_F(DatabaseClient, GameCodeReachesTheFixtureThroughTheDefaults) {
    // Makes the fixture reachable through Database::GetInstance and Auth::DefaultInstance, the way
    // the game code gets at them.
    cloud.InstallAsDefaults();
    // The bare name and the path form must lead to the same database.
    for (const char* url : {"config", "/db/config"}) {
        auto read = Get(Database::GetInstance(url)->GetReference("config/facebook_prize_value"));
        EXPECT_EQ(read.value, 150) << url;
    }
    auto user = Auth::DefaultInstance()->CurrentUser();
    // Ends the test if nobody is signed in, since the optional is dereferenced next.
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->userId, cloud.UserId());
}

}  // namespace
}  // namespace twinsight
