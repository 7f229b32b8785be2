/*
 * Runs the cloud clients against servers that stay silent, close at once or do not exist, and
 * checks that each call ends exactly once with the right kind of error. CallEverything starts five
 * calls over one connection, and the tests then run the loop until all have reported. The later
 * tests cover cancelling, destroying a client with a call in flight, and where the identity token
 * may appear. Callbacks write to locals of the test, so clients must not outlive those.
 */
#include <gtest/gtest.h>

#include "support/CloudFixture.h"
#include "support/SilentServer.h"

namespace twinsight {
namespace {

using nlohmann::json;
using testing::CloudFixture;
using testing::SilentServer;

// Starts one call of every client against `connection`; each reports into `results`.
void CallEverything(const std::shared_ptr<CloudConnection>& connection,
                    std::vector<CloudResult>& results, std::vector<std::shared_ptr<void>>& keep) {
    auto db = std::make_shared<HttpDatabase>(connection, "users");
    auto storage = std::make_shared<HttpStorage>(connection);
    auto functions = std::make_shared<HttpFunctions>(connection);
    auto auth = std::make_shared<HttpAuth>(connection);
    // The clients would otherwise be destroyed on return, which cancels their calls. Storing them
    // as shared_ptr<void> lets one vector own four unrelated types.
    keep.insert(keep.end(), {db, storage, functions, auth});
    // Copied into each callback below but still refers to the caller's vector, which must outlive
    // the calls.
    auto push = [&results](const CloudResult& r) { results.push_back(r); };
    db->RootReference().Child("a").GetValue(
        [push](const CloudResult& r, const DataSnapshot&) { push(r); });
    db->RootReference().Child("a").SetValue(1, push);
    storage->GetReference("x/y.zip").GetDownloadUrl(
        [push](const CloudResult& r, const std::string&) { push(r); });
    functions->Call("getServerTime", nullptr,
                    [push](const CloudResult& r, const json&) { push(r); });
    auth->SignInWithEmailAndPassword("a@example.com", "password",
                                     [push](const CloudResult& r, const auto&) { push(r); });
}

TEST(CloudFailureModes, AServerThatNeverAnswersTimesOut) {
    SilentServer server;
    auto connection = std::make_shared<CloudConnection>(server.BaseUrl());
    connection->SetTimeoutSeconds(0.5);
    std::vector<CloudResult> results;
    // Declared after results and so destroyed before it: a client that cancels a call on its way
    // out can still write to the vector.
    std::vector<std::shared_ptr<void>> keep;
    CallEverything(connection, results, keep);
    // Five is the number of calls in CallEverything: read, write, download address, function and
    // sign-in. The limit of 15 seconds is far above the timeout of 0.5, which leaves room for
    // calls that wait their turn.
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return results.size() == 5; }, 15.0));
    for (const auto& r : results) {
        EXPECT_TRUE(r.IsFaulted());
        EXPECT_EQ(r.kind, CloudErrorKind::Timeout) << r.Describe();
        EXPECT_EQ(r.code, CloudResult::kCodeTimeout);
    }
    // The silent server's thread may count the connection after the client
    // has given up on it.
    EXPECT_TRUE(CloudFixture::RunUntil([&] { return server.Accepted() >= 1; }));
}

TEST(CloudFailureModes, NoServerOrAClosedConnectionIsANetworkFailure) {
    SilentServer closing(SilentServer::Mode::CloseAtOnce);
    // The first address has no server behind it, so connecting fails. The second accepts the
    // connection and drops it without an answer. Both must look the same to a caller.
    for (const std::string& base : {std::string("http://127.0.0.1:1"), closing.BaseUrl()}) {
        auto connection = std::make_shared<CloudConnection>(base);
        connection->SetTimeoutSeconds(5);
        std::vector<CloudResult> results;
        std::vector<std::shared_ptr<void>> keep;
        CallEverything(connection, results, keep);
        ASSERT_TRUE(CloudFixture::RunUntil([&] { return results.size() == 5; }, 15.0)) << base;
        for (const auto& r : results) {
            // A dropped or refused connection has to be reported as such and not as a timeout,
            // although a timeout of 5 seconds is set.
            EXPECT_EQ(r.kind, CloudErrorKind::Transport) << base << " " << r.Describe();
            EXPECT_EQ(r.code, CloudResult::kCodeNetwork);
        }
    }
}

TEST(CloudFailureModes, CancelAllCompletesEachCallOnceAsCancelled) {
    SilentServer server;
    auto connection = std::make_shared<CloudConnection>(server.BaseUrl());
    auto db = std::make_shared<HttpDatabase>(connection, "users");
    std::vector<CloudResult> results;
    int listenerCalls = 0;
    db->RootReference().Child("a").GetValue(
        [&](const CloudResult& r, const DataSnapshot&) { results.push_back(r); });
    db->RootReference().Child("b").PushValue(
        1, [&](const CloudResult& r, const std::string&) { results.push_back(r); });
    db->RootReference().Child("c").AddValueChangedListener(
        [&](const CloudResult&, const DataSnapshot&) { ++listenerCalls; });
    // The server never answers, so cancelling is what completes the two calls. The listener is
    // merely stopped and gets no final callback.
    db->CancelAll();
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return results.size() == 2; }));
    // Leaves time for a second completion of the same call to show up before the count is checked
    // again.
    CloudFixture::RunFor(0.2);
    ASSERT_EQ(results.size(), 2u);
    for (const auto& r : results) EXPECT_TRUE(r.IsCanceled());
    EXPECT_EQ(listenerCalls, 0) << "a stopped listener is not called";
}

TEST(CloudFailureModes, ADestroyedClientNeverCallsBack) {
    SilentServer server;
    auto connection = std::make_shared<CloudConnection>(server.BaseUrl());
    connection->SetTimeoutSeconds(0.3);
    int calls = 0;
    {
        auto functions = std::make_shared<HttpFunctions>(connection);
        functions->Call("getServerTime", nullptr, [&](const CloudResult& r, const json&) {
            // A cancellation adds 1 and any other result 100, so a total of 1 proves both the kind
            // of the result and that it came once.
            calls += r.IsCanceled() ? 1 : 100;
        });
    }
    // Runs well past the timeout of 0.3 seconds, so a late timeout report would be noticed.
    CloudFixture::RunFor(1.0);
    EXPECT_EQ(calls, 1) << "destroying a client cancels its calls, once";
}

TEST(CloudFailureModes, TokensTravelOnlyInTheAuthorizationHeader) {
    CloudFixture cloud;
    ASSERT_TRUE(cloud.Ok()) << cloud.Error();
    const std::string token = cloud.Connection()->IdToken();
    ASSERT_FALSE(token.empty());
    auto headers = cloud.Connection()->AuthHeaders();
    EXPECT_EQ(headers["Authorization"], "Bearer " + token);
    auto db = cloud.DatabaseFor("users");
    EXPECT_EQ(db->NodeUrl("users/" + cloud.UserId()).find(token), std::string::npos);
    // The first "users" is the name of the database and the second one the first segment of the
    // path. For the root the suffix follows the database name directly.
    EXPECT_EQ(db->NodeUrl("users/" + cloud.UserId()),
              cloud.BaseUrl() + "/db/users/users/" + cloud.UserId() + ".json");
    EXPECT_EQ(db->NodeUrl(""), cloud.BaseUrl() + "/db/users.json");
}

}  // namespace
}  // namespace twinsight
