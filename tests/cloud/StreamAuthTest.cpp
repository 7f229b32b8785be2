// An open event stream lives no longer than the sign-in it was opened with.
#include "CloudTestSupport.h"

namespace twinsight::cloud::testing {
namespace {

// Opens an event stream on a user's own node, proves it live with one write, then ends the sign-in
// by expiry or deletion and expects a revocation event and a closed stream.
class StreamAuthTest : public CloudTest {
  protected:
    void Configure(CloudServerOptions& options) override { options.tokenLifetimeSeconds = 600; }
};

TEST_F(StreamAuthTest, StreamEndsWhenItsTokenExpiresOrItsAccountIsDeleted) {
    for (bool deleteAccount : {false, true}) {
        Account me = SignUp(deleteAccount ? "gone@example.com" : "late@example.com");
        std::string path = "/db/users/users/" + me.uid + "/coins.json";
        StreamReader reader(server_->Port(), path, me.token);
        // Waiting for the first event ensures the stream is open before the write, so the 3
        // arrives as a live change.
        ASSERT_TRUE(reader.WaitFor("event: put"));
        ASSERT_EQ(Send("PUT", path, "3", me.token).status, 200);
        ASSERT_TRUE(reader.WaitFor("\"data\":3"));
        // Advancing 601 seconds passes the 600-second lifetime by one, without any real waiting.
        if (deleteAccount)
            ASSERT_EQ(Send("POST", "/auth/delete", "", me.token).status, 200);
        else
            clock_->Advance(601);
        EXPECT_TRUE(reader.WaitFor("event: auth_revoked")) << reader.Text();
        EXPECT_TRUE(PollUntil([&] { return reader.done_.load(); })) << "the stream stays open";
        EXPECT_EQ(reader.Text().find("\"data\":4"), std::string::npos);
    }
}

}  // namespace
}  // namespace twinsight::cloud::testing
