/*
 * Follows database listeners over their whole life: first value, changes, removal, refusal,
 * expired tokens, a restarted server and broken streams. Heard collects what a listener was told,
 * and tests wait until it holds enough values before they make the next change; without that wait
 * two changes could merge into one value. A short extra run before the final counts gives unwanted
 * repeats time to appear. Most tests use a real cloud, while SilentServer plays streams that the
 * real one would not send.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <vector>

#include "support/CloudFixture.h"
#include "support/SilentServer.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

using nlohmann::json;
using testing::CloudFixture;
using testing::SilentServer;

// Everything one listener was told, in order.
struct Heard {
    std::vector<json> values;
    std::vector<CloudResult> failures;
    // The callback keeps a pointer to this object, so a Heard must neither move nor be destroyed
    // while its listener can still be called.
    DatabaseReference::ValueCompletion Callback() {
        return [this](const CloudResult& r, const DataSnapshot& s) {
            if (r.Succeeded()) {
                values.push_back(s.Value());
            } else {
                failures.push_back(r);
            }
        };
    }
    // Asks for at least n values, so a wait does not hang if more have arrived. Exact counts are
    // checked separately.
    bool Has(size_t n) const { return values.size() >= n; }
};

class ValueListener : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(cloud.Ok()) << cloud.Error(); }
    DatabaseReference Me() { return cloud.Users().Child("users").Child(cloud.UserId()); }
    CloudFixture cloud;
};

TEST_F(ValueListener, GetsTheWholeValueThenEveryChange) {
    auto me = Me();
    // The node is written before the listener starts, which makes the first value predictable.
    ASSERT_TRUE(cloud.Write(me, {{"coins", 1}, {"boosters", {{"hint", 1}}}}).Succeeded());
    Heard heard;
    auto id = me.AddValueChangedListener(heard.Callback());
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return heard.Has(1); }));
    EXPECT_EQ(heard.values[0], json({{"coins", 1}, {"boosters", {{"hint", 1}}}}));

    // A set below, an update of children (with a path key) and a removal.
    ASSERT_TRUE(cloud.Write(me.Child("coins"), 2).Succeeded());
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return heard.Has(2); }));
    // A change to one child still delivers the whole node, with the untouched boosters included.
    EXPECT_EQ(heard.values[1], json({{"coins", 2}, {"boosters", {{"hint", 1}}}}));

    std::optional<CloudResult> updated;
    // Both keys travel in one update and must arrive as a single value. The path key adds radar
    // next to hint instead of replacing boosters.
    me.UpdateChildren({{"boosters/radar", 3}, {"name", "Tess"}},
                      [&](const CloudResult& r) { updated = r; });
    // The answer to the update and the event on the stream may come in either order, so the wait
    // covers both.
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return updated.has_value() && heard.Has(3); }));
    EXPECT_EQ(heard.values[2],
              json({{"coins", 2}, {"name", "Tess"}, {"boosters", {{"hint", 1}, {"radar", 3}}}}));

    std::optional<CloudResult> removed;
    me.RemoveValue([&](const CloudResult& r) { removed = r; });
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return removed.has_value() && heard.Has(4); }));
    // Removing the node reports null as a value and not as a failure.
    EXPECT_TRUE(heard.values[3].is_null());
    EXPECT_TRUE(heard.failures.empty());

    // After removal of the listener nothing more arrives.
    me.RemoveValueChangedListener(id);
    ASSERT_TRUE(cloud.Write(me.Child("coins"), 5).Succeeded());
    // Nothing is expected, so there is no condition to wait for; a late event gets 0.3 seconds to
    // show itself.
    CloudFixture::RunFor(0.3);
    EXPECT_EQ(heard.values.size(), 4u);
}

TEST_F(ValueListener, AbsentNodeStartsAsNullAndAParentWriteReachesIt) {
    // Nothing has been written here yet. A missing node must still produce a first value, or a
    // caller could not tell absence from waiting.
    auto node = Me().Child("offers/promo1");
    Heard heard;
    node.AddValueChangedListener(heard.Callback());
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return heard.Has(1); }));
    EXPECT_TRUE(heard.values[0].is_null());
    ASSERT_TRUE(cloud.Write(Me(), {{"offers", {{"promo1", {{"time", 9}}}}}}).Succeeded());
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return heard.Has(2); }));
    // The write went to the user's node, two levels up, but the listener sees just its own part of
    // it.
    EXPECT_EQ(heard.values[1], json({{"time", 9}}));
}

TEST_F(ValueListener, RefusedListenerFailsOnce) {
    // Part of the current user's id goes into the address to keep it apart from other accounts.
    auto other = cloud.CreateOtherUser("listen-" + cloud.UserId().substr(0, 6) + "@example.com");
    ASSERT_TRUE(other.has_value());
    Heard heard;
    // The signed-in user may not read another user's node. The reference is a temporary, and the
    // listener goes on without it.
    cloud.Users().Child("users").Child(other->userId).AddValueChangedListener(heard.Callback());
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return !heard.failures.empty(); }));
    CloudFixture::RunFor(0.2);
    ASSERT_EQ(heard.failures.size(), 1u);
    // The server's refusal is passed on with its HTTP status, and no value comes before it.
    EXPECT_EQ(heard.failures[0].code, 403);
    EXPECT_TRUE(heard.values.empty());
}

TEST_F(ValueListener, ServerGoingAwayIsAFailureNotAHang) {
    Heard heard;
    Me().AddValueChangedListener(heard.Callback());
    // Waits for the first value, so the stream is known to be open when the server stops.
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return heard.Has(1); }));
    cloud.Server().Stop();
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return !heard.failures.empty(); }, 15.0));
    EXPECT_TRUE(heard.failures[0].IsFaulted());
    CloudFixture::RunFor(0.2);
    EXPECT_EQ(heard.failures.size(), 1u) << "a listener fails once";
}

TEST(ValueListenerTokens, AListenerOutlivesItsTokens) {
    CloudFixture::Options options;
    // Lets the test expire tokens by moving the server's clock instead of waiting ten minutes.
    options.manualServerClock = true;
    options.tune = [](cloud::CloudServerOptions& o) {
        o.tokenLifetimeSeconds = 600;
        o.keepAliveSeconds = 0.2;
    };
    CloudFixture cloud(options);
    ASSERT_TRUE(cloud.Ok()) << cloud.Error();
    auto coins = cloud.Users().Child("users").Child(cloud.UserId()).Child("coins");
    Heard heard;
    coins.AddValueChangedListener(heard.Callback());
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return heard.Has(1); }));
    // The cloud ends the stream of each expired token; the listener renews it
    // and listens on, every time, without a repeated or lost value.
    for (int round = 1; round <= 2; ++round) {
        // One second beyond the lifetime of 600, so the token in use has certainly expired.
        cloud.ServerClock()->Advance(601);
        // Real time for the server to end the stream and for the listener to renew its token and
        // reconnect, which spans several keep-alive intervals of 0.2 seconds.
        CloudFixture::RunFor(1.5);
        ASSERT_TRUE(cloud.Write(coins, round).Succeeded());
        // The initial null counts as well: round 1 waits for two values and round 2 for three.
        ASSERT_TRUE(CloudFixture::RunUntil([&] { return heard.Has(1 + round); }));
    }
    CloudFixture::RunFor(0.3);
    // Reconnecting delivers the current value again. A listener that passed it on would show a
    // repeated null or 1 here.
    EXPECT_EQ(heard.values, (std::vector<json>{nullptr, 1, 2}));
    EXPECT_TRUE(heard.failures.empty());
}

TEST(ValueListenerRestart, ACloudRestartedUnderTheListenerIsFollowedWithoutGapsOrRepeats) {
    twinsight::testing::TempDir dir;
    cloud::CloudServerOptions options;
    options.storeDir = dir / "store";
    options.keepAliveSeconds = 0.5;
    options.maintenanceSeconds = 0;
    options.logRequests = false;
    options.fullSync = false;
    auto server = std::make_unique<cloud::CloudServer>(options);
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
    // Remembered now, because the first server is gone when the second one has to take the same
    // port.
    const int port = server->Port();
    httplib::Client http("127.0.0.1", port);
    auto signUp = http.Post("/auth/signUp", R"({"email":"r@example.com","password":"123456"})",
                            "application/json");
    ASSERT_TRUE(signUp && signUp->status == 200);
    json account = json::parse(signUp->body);
    const std::string token = account["idToken"], uid = account["localId"];
    // Writes through plain HTTP with a new client per call, so it depends neither on the database
    // client under test nor on a connection to the stopped server.
    auto write = [&](int coins) {
        httplib::Client client("127.0.0.1", port);
        auto r = client.Put("/db/users/users/" + uid + "/coins.json",
                            {{"Authorization", "Bearer " + token}}, std::to_string(coins),
                            "application/json");
        return r && r->status == 200;
    };
    auto connection = std::make_shared<CloudConnection>(server->BaseUrl());
    connection->SetIdToken(token);
    auto db = std::make_shared<HttpDatabase>(connection, "users");
    Heard heard;
    db->RootReference().Child("users").Child(uid).Child("coins").AddValueChangedListener(
        heard.Callback());
    // The null has to be in before the first write. Otherwise the listener could start with 1 and
    // the list at the end would be one value short.
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return heard.Has(1); }));
    ASSERT_TRUE(write(1));
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return heard.Has(2); }));

    // The same cloud again, on the same store and port.
    server->Stop();
    // Destroys the old server before the new one is built. A plain assignment would construct the
    // new one first, and for a moment two servers would use the same store.
    server.reset();
    options.port = port;
    server = std::make_unique<cloud::CloudServer>(options);
    ASSERT_TRUE(server->Start(&error)) << error;
    // Gives the listener time to find the new server, so the writes below reach a stream that is
    // open again.
    CloudFixture::RunFor(1.0);
    for (int coins = 2; coins <= 4; ++coins) {
        ASSERT_TRUE(write(coins));
        ASSERT_TRUE(CloudFixture::RunUntil([&] {
            // The null and the 1 from before the restart are counted too, so the value 2 is the
            // third entry, hence coins + 1.
            return heard.Has(static_cast<size_t>(coins + 1));
        })) << "value "
            << coins << " never arrived";
    }
    CloudFixture::RunFor(0.5);
    EXPECT_EQ(heard.values, (std::vector<json>{nullptr, 1, 2, 3, 4}));
    EXPECT_TRUE(heard.failures.empty());
    // Stops the listener while heard still exists: it was declared after db and would be destroyed
    // before it.
    db->CancelAll();
}

TEST(ValueListenerSilence, AStreamWithoutKeepAlivesTimesOut) {
    SilentServer server(SilentServer::Mode::StreamThenSilent);
    auto connection = std::make_shared<CloudConnection>(server.BaseUrl());
    // The stream may stay quiet for 1.5 seconds before it counts as dead. This is separate from
    // the timeout for ordinary calls.
    connection->SetStreamIdleSeconds(1.5);
    auto db = std::make_shared<HttpDatabase>(connection, "users");
    Heard heard;
    db->RootReference().Child("x").AddValueChangedListener(heard.Callback());
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return !heard.failures.empty(); }, 10.0));
    EXPECT_EQ(heard.values, std::vector<json>{json(1)}) << "the first event still arrived";
    EXPECT_EQ(heard.failures[0].kind, CloudErrorKind::Timeout);
    // A failure ends the listener for good, so the client must not keep an entry for it.
    EXPECT_EQ(db->ListenerCount(), 0u);
}

TEST(ValueListenerSilence, BrokenOrCancelledStreamsEndTheListener) {
    const std::string put = "event: put\ndata: {\"path\":\"/\",\"data\":{\"a\":1}}\n\n";
    struct Case {
        const char* what;
        std::string events;
        CloudErrorKind kind;
        size_t values;
    };
    // Rows that begin with the valid put expect one value before the failure, which shows that a
    // bad event does not take back what was already delivered. The row with broken JSON has no
    // such start and expects none. The kinds differ so that a caller can tell a lost stream from a
    // refusal or an unreadable answer.
    const Case cases[] = {
        {"cancelled by the cloud", put + "event: cancel\ndata: \"listener fell behind\"\n\n",
         CloudErrorKind::Transport, 1},
        {"token revoked", put + "event: auth_revoked\ndata: null\n\n", CloudErrorKind::Http, 1},
        {"data that is not JSON", "event: put\ndata: {oops\n\n", CloudErrorKind::BadAnswer, 0},
        {"patch of a non-object", put + "event: patch\ndata: {\"path\":\"/\",\"data\":7}\n\n",
         CloudErrorKind::BadAnswer, 1},
    };
    for (const auto& c : cases) {
        // Plays the events of the row and then stays silent with the stream open, so the end of
        // the listener has to come from the event itself.
        SilentServer server(SilentServer::Mode::StreamThenSilent, c.events);
        auto connection = std::make_shared<CloudConnection>(server.BaseUrl());
        auto db = std::make_shared<HttpDatabase>(connection, "users");
        Heard heard;
        db->RootReference().Child("x").AddValueChangedListener(heard.Callback());
        ASSERT_TRUE(CloudFixture::RunUntil([&] { return !heard.failures.empty(); }, 10.0))
            << c.what;
        EXPECT_EQ(heard.failures[0].kind, c.kind) << c.what << ": " << heard.failures[0].Describe();
        EXPECT_EQ(heard.values.size(), c.values) << c.what;
        EXPECT_EQ(db->ListenerCount(), 0u) << c.what;
    }
}

TEST(ValueListenerSilence, ManyListenersOnOnePathEachGetTheirOwnUpdates) {
    CloudFixture cloud;
    ASSERT_TRUE(cloud.Ok()) << cloud.Error();
    auto node = cloud.Users().Child("users").Child(cloud.UserId()).Child("lives");
    // Created at its full size and never resized, because the callbacks keep the addresses of the
    // elements.
    std::vector<Heard> heard(5);
    std::vector<DatabaseReference::ListenerId> ids;
    for (auto& h : heard) ids.push_back(node.AddValueChangedListener(h.Callback()));
    // All five must have their first value before one is removed, or the count of the removed one
    // would depend on timing.
    ASSERT_TRUE(CloudFixture::RunUntil([&] {
        for (auto& h : heard)
            if (!h.Has(1)) return false;
        return true;
    }));
    node.RemoveValueChangedListener(ids[2]);
    ASSERT_TRUE(cloud.Write(node, 4).Succeeded());
    // Each listener has a stream of its own: wait for every remaining one.
    ASSERT_TRUE(CloudFixture::RunUntil(
        [&] { return heard[0].Has(2) && heard[1].Has(2) && heard[3].Has(2) && heard[4].Has(2); }));
    CloudFixture::RunFor(0.2);
    // The removed listener keeps its initial value and does not see the 4, although four others
    // still listen on the same path.
    EXPECT_EQ(heard[2].values.size(), 1u);
    EXPECT_EQ(heard[1].values.back(), 4);
}

}  // namespace
}  // namespace twinsight
