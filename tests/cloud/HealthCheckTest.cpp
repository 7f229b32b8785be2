// The health checks a balancer asks: /probe (the process is up) and /ready
// (its store answers) are answered on the event loop at once, even while
// every request thread waits on the store, so a busy cluster is not marked
// down for being busy.
#include "CloudTestSupport.h"

namespace twinsight::cloud::testing {
namespace {

class HealthCheckTest : public CloudTest {
  protected:
    void Configure(CloudServerOptions& options) override {
        options.workerThreads = 1;
        options.statementTimeoutMs = 20000;
    }
    StoreKind Store() const override { return StoreKind::Postgres; }
    // An answer within `seconds`, or status 0.
    Reply Within(const std::string& path, int seconds) {
        httplib::Client client("127.0.0.1", server_->Port());
        client.set_read_timeout(seconds);
        return ReplyOf(client.Get(path));
    }
};

TEST_F(HealthCheckTest, ChecksAreAnsweredWhileEveryRequestThreadWaits) {
    Account me = SignUp("health@example.com");
    EXPECT_TRUE(PollUntil([&] { return Within("/ready", 5).status == 200; }));
    // Another session holds the table: the one request thread waits in a write.
    twinsight::testing::PostgresServer::Session blocker(storeUrl_);
    ASSERT_TRUE(blocker.Exec("BEGIN; LOCK TABLE nodes IN ACCESS EXCLUSIVE MODE"));
    std::thread writer(
        [&] { Send("PUT", "/db/users/users/" + me.uid + "/n.json", "1", me.token); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Reply probe = Within("/probe", 3);
    EXPECT_EQ(probe.status, 200) << "the probe waited for the request thread";
    // The store does not answer now, and /ready says so at once.
    EXPECT_TRUE(PollUntil([&] {
        Reply ready = Within("/ready", 3);
        EXPECT_NE(ready.status, 0) << "/ready waited for the request thread";
        return ready.status == 503;
    }));
    ASSERT_TRUE(blocker.Exec("ROLLBACK"));
    writer.join();
    EXPECT_TRUE(PollUntil([&] { return Within("/ready", 3).status == 200; }));
}

}  // namespace
}  // namespace twinsight::cloud::testing
