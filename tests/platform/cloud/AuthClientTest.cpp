/*
 * Runs HttpAuth against the server of a CloudFixture and checks what account calls report and what
 * state they leave behind. Call turns the callback interface into a plain return value by waiting
 * for the completion. The client keeps its id token on a CloudConnection that database references
 * use too, so signing in, signing out and renewing a token show up there. The AuthClient tests
 * start signed out, while the AuthTokenRefresh tests build their own signed-in fixture with
 * short-lived tokens and a server clock moved by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/services/Log.h"
#include "support/CloudFixture.h"

namespace twinsight {
namespace {

using testing::CloudFixture;

// The result stays empty until the completion has run. The user can be empty even then, as it is
// after a refused sign-in.
struct AuthOutcome {
    std::optional<CloudResult> result;
    std::optional<AuthUser> user;
};

// Starts the call and waits for its completion with a limit of 20.0. If none comes, the test is
// marked as failed and a Timeout result is put in, so the result can be dereferenced on return.
// The user has no such stand-by value and needs a check of its own.
AuthOutcome Call(const std::function<void(Auth::AuthCompletion)>& start) {
    AuthOutcome out;
    start([&](const CloudResult& r, const std::optional<AuthUser>& u) {
        out.result = r;
        out.user = u;
    });
    EXPECT_TRUE(CloudFixture::RunUntil([&] { return out.result.has_value(); }, 20.0));
    if (!out.result)
        out.result =
            CloudResult::Failure(CloudErrorKind::Timeout, CloudResult::kCodeTimeout, "gave up");
    return out;
}

class AuthClient : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running against a server that did not
    // start.
    void SetUp() override { ASSERT_TRUE(cloud.Ok()) << cloud.Error(); }
    // Called from the initializer of `cloud`, before the members exist, so it may not touch any of
    // them.
    CloudFixture::Options NoSignIn() {
        CloudFixture::Options o;
        o.signIn = false;
        return o;
    }
    CloudFixture cloud{NoSignIn()};
    // Has to stay below `cloud`: members are initialised in the order of their declaration, and
    // this one is taken from the fixture.
    std::shared_ptr<HttpAuth> auth = cloud.Auth();
};

TEST_F(AuthClient, GuestFlowSignInFailsWith14ThenCreateThenSignIn) {
    const std::string email = "device-1234@example.com";
    const std::string password = "417263";
    EXPECT_FALSE(auth->IsSignedIn());
    auto first = Call([&](auto done) { auth->SignInWithEmailAndPassword(email, password, done); });
    ASSERT_TRUE(first.result->IsFaulted());
    EXPECT_TRUE(first.result->IsAccountError());
    // This code tells a guest who has no account yet from other sign-in errors, and the flow goes
    // on to create the account.
    EXPECT_EQ(first.result->code, CloudResult::kAuthUserNotFound);

    auto created =
        Call([&](auto done) { auth->CreateUserWithEmailAndPassword(email, password, done); });
    ASSERT_TRUE(created.result->Succeeded()) << created.result->Describe();
    ASSERT_TRUE(created.user.has_value());
    EXPECT_TRUE(created.user->HasProvider(Auth::kPasswordProviderId));
    EXPECT_EQ(auth->CurrentUser()->userId, created.user->userId);
    // Creating the account signs the user in as well: the token is there without a separate
    // sign-in.
    EXPECT_FALSE(cloud.Connection()->IdToken().empty());

    auth->SignOut();
    EXPECT_FALSE(auth->IsSignedIn());
    EXPECT_TRUE(cloud.Connection()->IdToken().empty());
    auto again = Call([&](auto done) { auth->SignInWithEmailAndPassword(email, password, done); });
    ASSERT_TRUE(again.result->Succeeded());
    EXPECT_EQ(again.user->userId, created.user->userId)
        << "the same address reaches the same account";
}

TEST_F(AuthClient, AccountErrorsCarryTheServicesCodes) {
    // The first two cases need an existing account: one gives it a wrong password, the other tries
    // to take its address again.
    ASSERT_TRUE(Call([&](auto done) {
                    auth->CreateUserWithEmailAndPassword("a@example.com", "password-1", done);
                }).result->Succeeded());
    struct Case {
        const char* what;
        std::function<void(Auth::AuthCompletion)> start;
        int code;
    };
    // Codes are written as numbers to pin the values themselves. Only the unknown address gives
    // 14; the other three give 1, so the code alone does not tell them apart.
    const Case cases[] = {
        {"wrong password",
         [&](auto done) { auth->SignInWithEmailAndPassword("a@example.com", "nope-nope", done); },
         1},
        {"address taken",
         [&](auto done) {
             auth->CreateUserWithEmailAndPassword("a@example.com", "password-2", done);
         },
         1},
        {"unknown address",
         [&](auto done) { auth->SignInWithEmailAndPassword("zz@example.com", "password-1", done); },
         14},
        {"unknown credential",
         [&](auto done) { auth->SignInWithCredential(AuthCredential::Facebook("forged"), done); },
         1},
    };
    for (const auto& c : cases) {
        auto out = Call(c.start);
        EXPECT_TRUE(out.result->IsFaulted()) << c.what;
        // The kind is Account in each case, which is what separates these refusals from a timeout
        // or an HTTP status.
        EXPECT_EQ(out.result->kind, CloudErrorKind::Account) << c.what;
        EXPECT_EQ(out.result->code, c.code) << c.what << ": " << out.result->message;
        EXPECT_FALSE(out.user.has_value()) << c.what;
    }
}

TEST_F(AuthClient, CredentialSignInAndLinking) {
    // A Facebook identity signs in with an account of its own...
    auto fb = Call([&](auto done) {
        auth->SignInWithCredential(AuthCredential::Facebook(CloudFixture::kFacebookToken), done);
    });
    ASSERT_TRUE(fb.result->Succeeded()) << fb.result->Describe();
    // The first sign-in with this identity makes the account it belongs to. That binding outlasts
    // the sign-out below and is the reason the later link is refused.
    EXPECT_TRUE(fb.user->HasProvider(AuthCredential::kFacebookProviderId));
    const std::string fbUser = fb.user->userId;
    auth->SignOut();

    // ...a guest account links Apple, and may not take the Facebook identity.
    ASSERT_TRUE(Call([&](auto done) {
                    auth->CreateUserWithEmailAndPassword("g@example.com", "password-1", done);
                }).result->Succeeded());
    auto apple = Call([&](auto done) {
        auth->LinkWithCredential(
            AuthCredential::OAuth(AuthCredential::kAppleProviderId, CloudFixture::kAppleToken,
                                  "nonce-0123456789abcdef0123456789ab"),
            done);
    });
    ASSERT_TRUE(apple.result->Succeeded()) << apple.result->Describe();
    EXPECT_TRUE(apple.user->HasProvider(AuthCredential::kAppleProviderId));
    // The provider must appear on the client's stored user too, not just on the one handed to the
    // completion.
    EXPECT_TRUE(auth->CurrentUser()->HasProvider(AuthCredential::kAppleProviderId));

    auto taken = Call([&](auto done) {
        auth->LinkWithCredential(AuthCredential::Facebook(CloudFixture::kFacebookToken), done);
    });
    ASSERT_TRUE(taken.result->IsFaulted());
    EXPECT_EQ(taken.result->code, CloudResult::kAuthCredentialAlreadyInUse);
    // A refused link has a kind of its own, AccountLink, unlike the Account kind of failed
    // sign-ins.
    EXPECT_EQ(taken.result->kind, CloudErrorKind::AccountLink);
    // The refusal leaves the guest signed in: the identity is not added, and the client does not
    // switch to the Facebook account.
    EXPECT_FALSE(auth->CurrentUser()->HasProvider(AuthCredential::kFacebookProviderId));
    EXPECT_NE(auth->CurrentUser()->userId, fbUser);

    // Signed in with Apple later, the same guest account comes back.
    const std::string guest = auth->CurrentUser()->userId;
    // The guest's id is copied before this call, while there is still a current user to ask.
    auth->SignOut();
    auto back = Call([&](auto done) {
        auth->SignInWithCredential(
            AuthCredential::OAuth(AuthCredential::kAppleProviderId, CloudFixture::kAppleToken, "n"),
            done);
    });
    ASSERT_TRUE(back.result->Succeeded());
    EXPECT_EQ(back.user->userId, guest);
}

TEST_F(AuthClient, LinkAndDeleteNeedASignedInAccount) {
    auto link = Call([&](auto done) {
        auth->LinkWithCredential(AuthCredential::Facebook(CloudFixture::kFacebookToken), done);
    });
    // Linking without an account ends with the same code as signing in to an unknown address,
    // delivered through the completion like other errors.
    EXPECT_EQ(link.result->code, CloudResult::kAuthUserNotFound);
    std::optional<CloudResult> deleted;
    // The completion of DeleteUser carries no user, so it does not fit Call and is awaited by
    // hand.
    auth->DeleteUser([&](const CloudResult& r) { deleted = r; });
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return deleted.has_value(); }));
    EXPECT_EQ(deleted->code, CloudResult::kAuthUserNotFound);
}

TEST_F(AuthClient, DeleteSignsOutAndTheAccountIsGone) {
    ASSERT_TRUE(Call([&](auto done) {
                    auth->CreateUserWithEmailAndPassword("d@example.com", "password-1", done);
                }).result->Succeeded());
    std::optional<CloudResult> deleted;
    auth->DeleteUser([&](const CloudResult& r) { deleted = r; });
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return deleted.has_value(); }));
    ASSERT_TRUE(deleted->Succeeded()) << deleted->Describe();
    // No SignOut is called here: the deletion itself has to clear both the signed-in state and the
    // token on the connection.
    EXPECT_FALSE(auth->IsSignedIn());
    EXPECT_TRUE(cloud.Connection()->IdToken().empty());
    auto gone = Call(
        [&](auto done) { auth->SignInWithEmailAndPassword("d@example.com", "password-1", done); });
    // Shows that the account is gone on the server and not merely forgotten by the client.
    EXPECT_EQ(gone.result->code, CloudResult::kAuthUserNotFound);
}

TEST_F(AuthClient, SessionSurvivesARestartOfTheClientAndNeverLeaksTheToken) {
    const auto file = cloud.Folder() / "root" / "session.json";
    // Opened before the first call, so the lines written by creation, restore and sign-out are all
    // looked through at the end.
    Log::Capture log;
    auto first = std::make_shared<HttpAuth>(cloud.Connection(), file);
    auto created = Call([&](auto done) {
        first->CreateUserWithEmailAndPassword("s@example.com", "password-1", done);
    });
    ASSERT_TRUE(created.result->Succeeded());
    const std::string token = cloud.Connection()->IdToken();
    ASSERT_TRUE(std::filesystem::exists(file));
    auto perms = std::filesystem::status(file).permissions();
    // The mask keeps the group and other bits, and none may be set. Mode 0600 & 0077 gives 0 and
    // passes, while 0644 & 0077 gives 0044 and fails.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none)
        << "only the owner may read the session";

    // A new client (a new run) on a fresh connection restores the account.
    auto connection = std::make_shared<CloudConnection>(cloud.BaseUrl());
    connection->SetReuseConnections(false);
    auto second = std::make_shared<HttpAuth>(connection, file);
    // Constructing the client on an existing session file does not sign in; that takes
    // RestoreSession.
    EXPECT_FALSE(second->IsSignedIn());
    auto restored = Call([&](auto done) { second->RestoreSession(done); });
    ASSERT_TRUE(restored.result->Succeeded()) << restored.result->Describe();
    EXPECT_EQ(restored.user->userId, created.user->userId);
    // The new connection started without a token, so this one can only come from the restore.
    EXPECT_FALSE(connection->IdToken().empty());

    // Signing out forgets the session; restoring then fails with 14.
    second->SignOut();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(Call([&](auto done) { second->RestoreSession(done); }).result->code,
              CloudResult::kAuthUserNotFound);

    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(AuthClient, AStaleSessionIsForgotten) {
    const auto file = cloud.Folder() / "stale-session.json";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // client reads the file.
    std::ofstream(file) << R"({"refreshToken":"not-a-token","userId":"x"})";
    auto client = std::make_shared<HttpAuth>(cloud.Connection(), file);
    auto restored = Call([&](auto done) { client->RestoreSession(done); });
    EXPECT_TRUE(restored.result->IsFaulted());
    EXPECT_FALSE(client->IsSignedIn());
    // A refused refresh token takes its file with it, so a later start does not try the same token
    // again.
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace twinsight

namespace twinsight {
namespace {

TEST(AuthTokenRefresh, AnExpiredTokenIsRenewedAndTheCallGoesThrough) {
    CloudFixture::Options options;
    options.manualServerClock = true;
    // Tokens live for 60 seconds and the clock is moved by 120, so they expire without any real
    // waiting.
    options.tune = [](cloud::CloudServerOptions& so) { so.tokenLifetimeSeconds = 60; };
    CloudFixture cloud(options);
    ASSERT_TRUE(cloud.Ok()) << cloud.Error();
    const std::string before = cloud.Connection()->IdToken();
    auto coins = cloud.Users().Child("users").Child(cloud.UserId()).Child("coins");
    // Written while the token is still valid, which shows that the path and the rights are in
    // order before the clock moves.
    ASSERT_TRUE(cloud.Write(coins, 1).Succeeded());

    cloud.ServerClock()->Advance(120);
    // Several calls meet the expired token at once; one exchange serves them all.
    std::vector<CloudResult> results;
    // The calls are started without waiting in between, so each sets out before a renewed token
    // could have arrived.
    for (int i = 0; i < 3; ++i)
        coins.SetValue(10 + i, [&](const CloudResult& r) { results.push_back(r); });
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return results.size() == 3; }));
    for (const auto& r : results) EXPECT_TRUE(r.Succeeded()) << r.Describe();
    EXPECT_NE(cloud.Connection()->IdToken(), before);
    // Just asks for some value, since the test does not fix the order in which 10, 11 and 12
    // arrive.
    EXPECT_TRUE(cloud.Read(coins).has_value());
}

TEST(AuthTokenRefresh, AListenerOpenedWithAnExpiredTokenStillListens) {
    CloudFixture::Options options;
    options.manualServerClock = true;
    options.tune = [](cloud::CloudServerOptions& so) { so.tokenLifetimeSeconds = 60; };
    CloudFixture cloud(options);
    ASSERT_TRUE(cloud.Ok()) << cloud.Error();
    auto lives = cloud.Users().Child("users").Child(cloud.UserId()).Child("lives");
    const std::string before = cloud.Connection()->IdToken();
    cloud.ServerClock()->Advance(120);
    std::vector<nlohmann::json> values;
    std::vector<CloudResult> failures;
    lives.AddValueChangedListener([&](const CloudResult& r, const DataSnapshot& s) {
        if (r.Succeeded())
            values.push_back(s.Value());
        else
            failures.push_back(r);
    });
    // Waits for either list, so a failure ends the wait at once and is then reported by the next
    // line.
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return !values.empty() || !failures.empty(); }));
    ASSERT_TRUE(failures.empty()) << failures[0].Describe();
    // Nothing has been written to this node yet, and a listener is still told so, with null as its
    // first value.
    EXPECT_TRUE(values[0].is_null());
    EXPECT_NE(cloud.Connection()->IdToken(), before) << "the listener renewed the token";
    ASSERT_TRUE(cloud.Write(lives, 5).Succeeded());
    // The second value must come through the listener opened before the renewal; it is not added
    // again.
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return values.size() == 2; }));
    EXPECT_EQ(values[1], 5);
}

TEST(AuthTokenRefresh, WithoutARefreshTokenThe401Stays) {
    CloudFixture::Options options;
    options.manualServerClock = true;
    // The refresh token lasts 90 seconds, longer than the id token but less than the 120 the clock
    // is moved, so no exchange can succeed.
    options.tune = [](cloud::CloudServerOptions& so) {
        so.tokenLifetimeSeconds = 60;
        so.refreshLifetimeSeconds = 90;
    };
    CloudFixture cloud(options);
    ASSERT_TRUE(cloud.Ok()) << cloud.Error();
    cloud.ServerClock()->Advance(120);  // both tokens are stale now
    std::optional<CloudResult> result;
    cloud.Users()
        .Child("users")
        .Child(cloud.UserId())
        .Child("coins")
        .SetValue(3, [&](const CloudResult& r) { result = r; });
    ASSERT_TRUE(CloudFixture::RunUntil([&] { return result.has_value(); }));
    // The caller gets the status of its own write, not an error of the failed exchange.
    EXPECT_EQ(result->code, 401);
}

}  // namespace
}  // namespace twinsight
