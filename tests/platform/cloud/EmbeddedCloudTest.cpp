/*
 * Starts the embedded cloud on a temporary root and checks what it seeds, what it keeps between
 * runs and how it reacts to a remote address or to the command line. Start redirects the
 * process-wide CloudConnection and Auth, and the helpers reach the cloud through these same
 * defaults, as the game would. Tests that call Start therefore hold a DefaultsGuard, declared
 * first so that it is destroyed last and undoes the changes after the cloud is gone.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/EmbeddedCloud.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/CloudConnection.h"
#include "platform/cloud/HttpDatabase.h"
#include "platform/services/AppPaths.h"
#include "platform/services/LaunchOptions.h"
#include "support/CloudFixture.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

using testing::CloudFixture;
using testing::TempDir;

// Restores the process-wide clients the embedded cloud replaces.
struct DefaultsGuard {
    // Must stay the first member: base is read through it, and members are initialized in the
    // order of their declaration.
    std::shared_ptr<CloudConnection> connection = CloudConnection::Default();
    std::string base = connection->BaseUrl();
    std::shared_ptr<Auth> auth = Auth::DefaultInstance();
    ~DefaultsGuard() {
        // The address and the Auth instance go back to their saved values. The token and
        // connection reuse are set to fixed values, an empty token and reuse switched on.
        connection->SetBaseUrl(base);
        connection->SetIdToken("");
        connection->SetReuseConnections(true);
        Auth::SetDefaultInstance(auth);
    }
};

// Reads config/facebook_prize_value through the default clients after a guest sign-up.
std::optional<nlohmann::json> PrizeValue(const std::string& email) {
    std::optional<CloudResult> signedUp;
    Auth::DefaultInstance()->CreateUserWithEmailAndPassword(
        email, "password-1", [&](const CloudResult& r, const auto&) { signedUp = r; });
    // Sign-up has to finish first, because it gives the default connection the user on whose
    // behalf the read below is made. A refusal or 20 seconds without an answer yields nullopt,
    // which equals no expected prize.
    if (!CloudFixture::RunUntil([&] { return signedUp.has_value(); }, 20.0) ||
        !signedUp->Succeeded())
        return std::nullopt;
    // Kept in a local until the value has arrived, since destroying a client cancels its calls.
    auto db = std::make_shared<HttpDatabase>(CloudConnection::Default(), "/db/config");
    std::optional<nlohmann::json> value;
    db->GetReference("config/facebook_prize_value")
        .GetValue([&](const CloudResult& r, const DataSnapshot& s) {
            // A failed read becomes a string with the reason, so the comparison in the test fails
            // and prints the cause.
            value = r.Succeeded() ? s.Value() : nlohmann::json("failed: " + r.Describe());
        });
    CloudFixture::RunUntil([&] { return value.has_value(); });
    return value;
}

TEST(EmbeddedCloud, SeedsOnFirstStartAndKeepsDataAcrossRuns) {
    DefaultsGuard guard;
    TempDir dir;
    CloudFixture::WriteSmallContent(dir / "content");
    EmbeddedCloud::Options options;
    options.root = dir / "root";
    options.contentDir = dir / "content";
    {
        // The inner scope destroys the first cloud before the second one starts on the same root.
        EmbeddedCloud cloud;
        const Status started = cloud.Start(options);
        ASSERT_TRUE(started) << started.Message();
        EXPECT_TRUE(cloud.IsEmbedded());
        EXPECT_EQ(CloudConnection::Default()->BaseUrl(), cloud.BaseUrl());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The port after the colon is left open.
        EXPECT_EQ(cloud.BaseUrl().rfind("http://127.0.0.1:", 0), 0u);
        EXPECT_EQ(PrizeValue("one@example.com"), nlohmann::json(150));
    }
    // Second run: the store is kept (the account still exists); the same
    // content is not seeded again, new content is.
    nlohmann::json config = {{"config", {{"facebook_prize_value", 175}}}};
    // Replaces one seed file between the runs. The prize must then read 175 instead of 150, while
    // the account from the first run survives.
    std::ofstream(dir / "content" / "db" / "config.json") << config.dump();
    {
        EmbeddedCloud cloud;
        const Status started = cloud.Start(options);
        ASSERT_TRUE(started) << started.Message();
        // The account of the first run is signed in again before any scene asks.
        ASSERT_TRUE(Auth::DefaultInstance()->IsSignedIn());
        EXPECT_EQ(Auth::DefaultInstance()->CurrentUser()->email, "one@example.com");
        // Uses a second address because PrizeValue signs up a new user, and the first account is
        // still in the store.
        EXPECT_EQ(PrizeValue("two@example.com"), nlohmann::json(175));
    }
}

TEST(EmbeddedCloud, ARemoteCloudIsJoinedNotStarted) {
    DefaultsGuard guard;
    TempDir dir;
    struct Case {
        const char* url;
        bool ok;
        const char* base;
    };
    // A trailing slash is cut off, so that paths can be appended to the base address. A missing
    // scheme or one other than http and https is refused.
    const Case cases[] = {
        {"http://127.0.0.1:7777/", true, "http://127.0.0.1:7777"},
        {"https://cloud.example:443", true, "https://cloud.example:443"},
        {"ftp://cloud.example", false, ""},
        {"127.0.0.1:7777", false, ""},
    };
    for (const auto& c : cases) {
        EmbeddedCloud cloud;
        EmbeddedCloud::Options options;
        options.cloudUrl = c.url;
        options.root = dir.path();
        const Status started = cloud.Start(options);
        EXPECT_EQ(started.Succeeded(), c.ok) << c.url;
        // Holds for a joined cloud as well as for a refused address: in neither case does a server
        // run in this process.
        EXPECT_FALSE(cloud.IsEmbedded());
        if (c.ok) {
            EXPECT_EQ(CloudConnection::Default()->BaseUrl(), c.base);
        } else {
            // The message has to quote the address, so that a user can see which setting was
            // wrong.
            EXPECT_NE(started.Message().find(c.url), std::string::npos) << started.Message();
        }
    }
}

TEST(EmbeddedCloud, CommandLineChoosesTheCloudAndTheRoot) {
    TempDir dir;
    // Six entries: the program name, one flag without a value and two options with one each. The
    // count passed to Parse must match.
    const char* argv[] = {"twinsight",        "--headless", "--root",
                          dir.path().c_str(), "--cloud",    "http://h:1"};
    LaunchOptions launch = LaunchOptions::Parse(6, argv);
    ASSERT_TRUE(launch.Ok()) << launch.error;
    // The root is in place while FromLaunch builds the options and is cleared before the checks,
    // so a failing check cannot leave later tests on the temporary directory.
    AppPaths::SetRoot(launch.root);
    auto options = EmbeddedCloud::FromLaunch(launch);
    AppPaths::SetRoot({});
    EXPECT_EQ(options.cloudUrl, "http://h:1");
    EXPECT_EQ(options.root, dir.path());
    EXPECT_FALSE(options.contentDir.empty());
}

}  // namespace
}  // namespace twinsight
