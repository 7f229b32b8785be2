// No password or token leaves the cloud by a side door: its log lines and
// its /metrics page hold none, whatever the requests carried.
#include "CloudTestSupport.h"

namespace twinsight::cloud::testing {
namespace {

class SecretsTest : public CloudTest {};

// The requests run first, then the metrics page and the log are searched for each secret as exact
// text.
TEST_F(SecretsTest, NeitherLogNorMetricsHoldsASecret) {
    Account me = SignUp("me@example.com", "pass-word-secret");
    Reply signIn = Send("POST", "/auth/signInWithPassword",
                        R"({"email":"me@example.com","password":"pass-word-secret"})");
    ASSERT_EQ(signIn.status, 200);
    // Kept in a variable because it is used three more times: to renew, inside a storage path, and
    // in the list of secrets.
    std::string refresh = signIn.json["refreshToken"];
    Reply renewed = Send("POST", "/auth/refresh", nlohmann::json{{"refreshToken", refresh}}.dump());
    ASSERT_EQ(renewed.status, 200);
    Reply social = Send("POST", "/auth/signInWithCredential",
                        R"({"providerId":"facebook.com","accessToken":"fb-token-ann"})");
    ASSERT_EQ(social.status, 200);
    // Secrets where they do not belong: in paths, query strings and failing requests.
    Send("GET", "/db/users/users/" + me.uid + ".json?auth=" + me.token, "", me.token);
    // The replies here go unchecked: what counts is the trace a request leaves, whether it
    // succeeds or not.
    Send("GET", "/db/" + me.token + ".json");
    Send("GET", "/storage/o/" + refresh);
    Send("POST", "/auth/signInWithPassword",
         R"({"email":"me@example.com","password":"wrong-secret-9"})");
    // Fetched after the requests above, since a page read earlier could not show what they left
    // behind.
    Reply metrics = Send("GET", "/metrics");
    ASSERT_EQ(metrics.status, 200);
    // The conversion to string throws if a reply lacks its token, so a missing one cannot slip by
    // unchecked.
    const std::vector<std::string> secrets = {"pass-word-secret",
                                              "wrong-secret-9",
                                              "fb-token-ann",
                                              me.token,
                                              refresh,
                                              signIn.json["idToken"],
                                              social.json["idToken"],
                                              social.json["refreshToken"],
                                              renewed.json["idToken"]};
    std::string logText;
    // The newline keeps the end of one line and the start of the next from forming a false match.
    for (const auto& line : Log()) logText += line + "\n";
    for (const auto& secret : secrets) {
        // Searching for an empty string finds it at position 0, which would read as a leak.
        ASSERT_FALSE(secret.empty());
        EXPECT_EQ(metrics.body.find(secret), std::string::npos) << "in /metrics: " << secret;
        EXPECT_EQ(logText.find(secret), std::string::npos) << "in the log: " << secret;
    }
}

}  // namespace
}  // namespace twinsight::cloud::testing
