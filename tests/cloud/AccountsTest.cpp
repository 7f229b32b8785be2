// Accounts: e-mail sign-up and sign-in, credentials of the identity layers,
// linking, deletion, the error codes the game reacts to, and tokens.
#include <fstream>
#include <iterator>

#include "CloudTestSupport.h"

namespace twinsight::cloud::testing {
namespace {

// Sends account requests to a cloud server over HTTP and checks the status, the numeric code and
// the account fields of the replies. The helpers build the requests: one posts JSON below /auth/,
// the other two make credential bodies that serve for signing in as well as for linking. Tests
// carry localId and the tokens from one reply into later requests, so the steps within a test
// depend on their order.
class AccountsTest : public CloudTest {
  protected:
    // Sign-up and sign-in leave the token out; link passes the guest's token, which tells the
    // server which account to extend.
    Reply Auth(const std::string& call, const nlohmann::json& body, const std::string& token = "") {
        return Send("POST", "/auth/" + call, body.dump(), token);
    }
    static nlohmann::json Facebook(const std::string& token) {
        return {{"providerId", "facebook.com"}, {"accessToken", token}};
    }
    // Unlike Facebook's, this token travels as idToken and comes with a nonce. The same token sent
    // as accessToken is one of the refused cases below.
    static nlohmann::json Apple(const std::string& token) {
        return {{"providerId", "apple.com"}, {"idToken", token}, {"rawNonce", "n0nce"}};
    }
};

TEST_F(AccountsTest, GuestFlowSignInFailsWith14ThenSignUpThenSignIn) {
    nlohmann::json guest = {{"email", "Device-1@mail.example"}, {"password", "123456"}};
    // This has to come before the sign-up: code 14 is the answer for an e-mail without an account.
    Reply first = Auth("signInWithPassword", guest);
    EXPECT_EQ(first.json["code"], 14) << first.body;
    Reply created = Auth("signUp", guest);
    ASSERT_EQ(created.status, 200) << created.body;
    EXPECT_EQ(created.json["providers"], nlohmann::json::array({"password"}));
    // The e-mail was registered as "Device-1@..." and is now sent in lower case, so reaching the
    // same localId shows that case is ignored.
    Reply again =
        Auth("signInWithPassword", {{"email", "device-1@mail.example"}, {"password", "123456"}});
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.json["localId"], created.json["localId"]);
    EXPECT_NE(again.json["idToken"], created.json["idToken"]);
    // The new token works, the same e-mail cannot sign up twice, a wrong password fails.
    std::string uid = again.json["localId"];
    EXPECT_EQ(Send("GET", "/db/users/users/" + uid + ".json", "", again.json["idToken"]).status,
              200);
    EXPECT_EQ(Auth("signUp", guest).json["code"], 1);
    // The account exists now, so the answer is code 1 and not 14. That difference tells a client
    // whether signing up can help.
    Reply wrong =
        Auth("signInWithPassword", {{"email", "device-1@mail.example"}, {"password", "654321"}});
    EXPECT_EQ(wrong.status, 400);
    EXPECT_EQ(wrong.json["code"], 1);
}

TEST_F(AccountsTest, BadAccountRequestsFailWithCodeOne) {
    struct Case {
        const char* call;
        std::string body;
    };
    // Each row spoils one thing: "123" is too short where "123456" passes elsewhere, and
    // example.org comes with a token that is good for facebook.com.
    const std::vector<Case> cases = {
        {"signUp", "not json"},
        {"signUp", R"({"email":"no-at-sign","password":"123456"})"},
        {"signUp", R"({"email":"a@b.c","password":"123"})"},
        {"signInWithPassword", R"({"email":"a@b.c"})"},
        {"signInWithCredential", R"({"providerId":"facebook.com","accessToken":"forged"})"},
        {"signInWithCredential", R"({"providerId":"example.org","accessToken":"fb-token-ann"})"},
        {"signInWithCredential", R"({"providerId":"apple.com","accessToken":"apple-token-cat"})"},
        {"refresh", R"({"refreshToken":"forged"})"},
    };
    for (const auto& c : cases) {
        // Send is used instead of Auth because the bodies are raw text; going through a JSON value
        // would turn "not json" into a valid JSON string.
        Reply r = Send("POST", std::string("/auth/") + c.call, c.body);
        EXPECT_GE(r.status, 400) << c.call << " " << c.body;
        EXPECT_EQ(r.json["code"], 1) << c.call << " " << c.body << " -> " << r.body;
    }
    // The credential itself is good, so the 401 comes from the missing account token.
    EXPECT_EQ(Send("POST", "/auth/link", Facebook("fb-token-ann").dump()).status, 401);
    EXPECT_EQ(Send("POST", "/auth/delete", "").status, 401);
}

TEST_F(AccountsTest, CredentialSignInAndLinking) {
    // A first credential sign-in makes an account; the next one reaches it again.
    Reply ann = Auth("signInWithCredential", Facebook("fb-token-ann"));
    ASSERT_EQ(ann.status, 200) << ann.body;
    EXPECT_EQ(ann.json["providers"], nlohmann::json::array({"facebook.com"}));
    EXPECT_EQ(Auth("signInWithCredential", Facebook("fb-token-ann")).json["localId"],
              ann.json["localId"]);

    // A guest links Bob's Facebook identity and then Cat's Apple identity.
    Account guest = SignUp("guest@mail.example");
    Reply linked = Auth("link", Facebook("fb-token-bob"), guest.token);
    ASSERT_EQ(linked.status, 200) << linked.body;
    EXPECT_EQ(linked.json["localId"], guest.uid);
    // The comparison depends on order: password comes first, and apple.com precedes facebook.com
    // although Facebook was linked earlier.
    EXPECT_EQ(Auth("link", Apple("apple-token-cat"), guest.token).json["providers"],
              nlohmann::json::array({"password", "apple.com", "facebook.com"}));
    EXPECT_EQ(Auth("signInWithCredential", Facebook("fb-token-bob")).json["localId"], guest.uid);
    EXPECT_EQ(Auth("signInWithCredential", Apple("apple-token-cat")).json["localId"], guest.uid);
    // Linking again what is already linked here is fine.
    EXPECT_EQ(Auth("link", Facebook("fb-token-bob"), guest.token).status, 200);

    // Ann's identity already belongs to Ann's account: code 10, nothing changes.
    Reply taken = Auth("link", Facebook("fb-token-ann"), guest.token);
    EXPECT_EQ(taken.json["code"], 10) << taken.body;
    // The providers are read back from the server, since the refusal alone would not show that the
    // guest's account stayed as it was.
    Reply described = Send("GET", "/auth/account", "", guest.token);
    EXPECT_EQ(described.json["providers"],
              nlohmann::json::array({"password", "apple.com", "facebook.com"}));
    EXPECT_EQ(Auth("signInWithCredential", Facebook("fb-token-ann")).json["localId"],
              ann.json["localId"]);
}

TEST_F(AccountsTest, SocialProfileOfATestIdentity) {
    Reply dan = Send("GET", "/identity/me", "", "fb-token-dan");
    ASSERT_EQ(dan.status, 200) << dan.body;
    EXPECT_EQ(dan.json["first_name"], "Dan");
    EXPECT_EQ(dan.json["picture"]["data"]["is_silhouette"], false);
    // The picture's address must be absolute and start with this server's own base address.
    EXPECT_EQ(dan.json["picture"]["data"]["url"],
              server_->BaseUrl() + "/storage/o/avatars/dan.jpg");
    Reply ann = Send("GET", "/identity/me", "", "fb-token-ann");
    EXPECT_EQ(ann.json["first_name"], "Ann");
    EXPECT_EQ(ann.json["picture"]["data"]["is_silhouette"], true);
    EXPECT_EQ(Send("GET", "/identity/me", "", "forged").status, 401);
    // An account token is no social token.
    EXPECT_EQ(Send("GET", "/identity/me", "", SignUp("x@example.com").token).status, 401);
}

TEST_F(AccountsTest, DeleteEndsTheAccountAndItsTokens) {
    Account guest = SignUp("gone@mail.example");
    // Linking before the deletion gives it an identity to release, which the sign-in as Bob checks
    // further down.
    ASSERT_EQ(Auth("link", Facebook("fb-token-bob"), guest.token).status, 200);
    ASSERT_EQ(Send("PUT", "/db/users/users/" + guest.uid + "/coins.json", "3", guest.token).status,
              200);
    EXPECT_EQ(Send("POST", "/auth/delete", "", guest.token).status, 200);
    EXPECT_EQ(Send("GET", "/db/users/users/" + guest.uid + ".json", "", guest.token).status, 401);
    // Code 14 rather than 1 shows that the e-mail is unknown again, not that the password was
    // wrong.
    EXPECT_EQ(Auth("signInWithPassword", {{"email", "gone@mail.example"}, {"password", "123456"}})
                  .json["code"],
              14);
    // The identity is free again: signing in with it makes a fresh account.
    Reply bob = Auth("signInWithCredential", Facebook("fb-token-bob"));
    ASSERT_EQ(bob.status, 200);
    EXPECT_NE(bob.json["localId"], guest.uid);
    // The e-mail can be registered anew.
    EXPECT_EQ(Auth("signUp", {{"email", "gone@mail.example"}, {"password", "123456"}}).status, 200);
}

TEST_F(AccountsTest, TokensExpireSurviveRestartsAndNeverReachTheLog) {
    // The password is distinctive so that the searches through the log and the store at the end
    // cannot match by chance.
    Reply signed_ = Auth("signUp", {{"email", "t@mail.example"}, {"password", "secret-pw"}});
    ASSERT_EQ(signed_.status, 200);
    std::string uid = signed_.json["localId"], token = signed_.json["idToken"],
                refresh = signed_.json["refreshToken"];
    std::string profile = "/db/users/users/" + uid + ".json";
    EXPECT_EQ(Send("GET", profile, "", token).status, 200);
    RestartServer();
    // The token from before the restart is reused without a new sign-in, so its validity cannot
    // rest on the old server's memory alone.
    EXPECT_EQ(Send("GET", profile, "", token).status, 200);
    // One second more than an hour on the test clock, with no real waiting; the id token accepted
    // just before is now refused.
    clock_->Advance(3601);
    EXPECT_EQ(Send("GET", profile, "", token).status, 401);
    // Clearing out expired tokens keeps the live refresh token.
    server_->RunMaintenance();
    // Refreshing after both the expiry and the maintenance run shows that the refresh token
    // outlives the id token issued with it.
    Reply renewed = Auth("refresh", {{"refreshToken", refresh}});
    ASSERT_EQ(renewed.status, 200) << renewed.body;
    EXPECT_EQ(Send("GET", profile, "", renewed.json["idToken"]).status, 200);
    // A refresh token is no id token.
    EXPECT_EQ(Send("GET", profile, "", refresh).status, 401);
    // The log is read after the sign-up, the refresh and the refused requests, so lines written
    // for failures are searched too.
    for (const auto& line : Log()) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find(refresh), std::string::npos) << line;
        EXPECT_EQ(line.find("secret-pw"), std::string::npos) << line;
    }
    // Nor does the store hold a token or password in the clear.
    std::ifstream db(dir_.path() / "store" / "tree.db", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(db)), std::istreambuf_iterator<char>());
    // SQLite keeps recent changes in the write-ahead log until a checkpoint, so searching the main
    // file alone could miss what was just written.
    std::ifstream wal(dir_.path() / "store" / "tree.db-wal", std::ios::binary);
    bytes.append((std::istreambuf_iterator<char>(wal)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(token), std::string::npos);
    EXPECT_EQ(bytes.find("secret-pw"), std::string::npos);
}

}  // namespace
}  // namespace twinsight::cloud::testing
