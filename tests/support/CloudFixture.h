#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "CloudServer.h"
#include "TempDir.h"
#include "platform/Clock.h"
#include "platform/cloud/CloudConnection.h"
#include "platform/cloud/DatabaseReference.h"
#include "platform/cloud/HttpAuth.h"
#include "platform/cloud/HttpDatabase.h"
#include "platform/cloud/HttpFunctions.h"
#include "platform/cloud/HttpStorage.h"

namespace twinsight::testing {

// A real twinsight-cloud for tests: started in-process on 127.0.0.1 (random
// port) over a temp store, seeded with a small content folder (a config
// tree, a game and island catalogue, a few storage files, a bot roster),
// with a test account created and signed in through the real account client.
// It hands out ready clients on its own connection and, with
// InstallAsDefaults(), makes them the ones game code reaches through
// Database::GetInstance / Auth::DefaultInstance / ... until it is destroyed.
// Stops the server in its destructor.
//
//   CloudFixture cloud;
//   ASSERT_TRUE(cloud.Ok()) << cloud.Error();
//   auto coins = cloud.Users().Child("users/" + cloud.UserId() + "/coins");
class CloudFixture {
  public:
    struct Options {
        bool signIn = true;              // create and sign in the test account
        bool installDefaults = false;    // InstallAsDefaults() at once
        bool manualServerClock = false;  // the server runs on ServerClock()
        // A content folder to seed instead of the built-in small one.
        std::filesystem::path contentDir;
        // Last word on the server's options (keep-alive, limits, ...).
        std::function<void(twinsight::cloud::CloudServerOptions&)> tune;
    };

    // Test identities the cloud accepts as Facebook and Apple credentials.
    static constexpr const char* kFacebookToken = "fb-token-tester";
    static constexpr const char* kOtherFacebookToken = "fb-token-other";
    static constexpr const char* kAppleToken = "apple-token-tester";

    CloudFixture();
    explicit CloudFixture(Options options);
    ~CloudFixture();
    CloudFixture(const CloudFixture&) = delete;
    CloudFixture& operator=(const CloudFixture&) = delete;

    // False when the server did not start, the seed failed or the sign-in did
    // not complete; Error() says which.
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    twinsight::cloud::CloudServer& Server() { return *server_; }
    std::string BaseUrl() const;
    const std::filesystem::path& Folder() const { return dir_.path(); }
    // The server's clock when Options.manualServerClock was set, else null.
    const std::shared_ptr<ManualClock>& ServerClock() const { return clock_; }

    // The fixture's connection and clients (sharing its token).
    const std::shared_ptr<CloudConnection>& Connection() const { return connection_; }
    std::shared_ptr<HttpDatabase> DatabaseFor(const std::string& instance);
    DatabaseReference Config() { return DatabaseFor("config")->RootReference(); }
    DatabaseReference Users() { return DatabaseFor("users")->RootReference(); }
    DatabaseReference Statistics() { return DatabaseFor("statistics")->RootReference(); }
    const std::shared_ptr<HttpAuth>& Auth() const { return auth_; }
    const std::shared_ptr<HttpStorage>& Storage() const { return storage_; }
    const std::shared_ptr<HttpFunctions>& Functions() const { return functions_; }

    // The signed-in test account.
    const std::string& UserId() const { return userId_; }
    const std::string& Email() const { return email_; }
    const std::string& Password() const { return password_; }

    // Makes this cloud the one game code reaches: the default connection, the
    // database instances "config", "users", "statistics" (as names, "/db/..."
    // paths and absolute URLs), and the default auth, storage and functions.
    // The destructor puts the previous ones back.
    void InstallAsDefaults();

    // Creates another account (signed in on a connection of its own); for
    // tests of one user's access to another's data.
    struct OtherUser {
        std::string userId;
        std::shared_ptr<CloudConnection> connection;
        std::shared_ptr<HttpDatabase> users;
    };
    std::optional<OtherUser> CreateOtherUser(const std::string& email);

    // How long a test waits for an answer of its own cloud by default (and
    // the fixture's request time-out): far above what an answer takes, since
    // a loaded machine (a password hash among many parallel tests) is slow
    // and a passing test never waits for it.
    static constexpr double kPatienceSeconds = 30.0;

    // Runs the main dispatcher until `done` holds or `seconds` of real time
    // pass; true when it held. Completions of every cloud call arrive here.
    static bool RunUntil(const std::function<bool()>& done, double seconds = kPatienceSeconds);
    // Runs the dispatcher for a short real time; for "nothing more arrives" checks.
    static void RunFor(double seconds);

    // Blocking helpers for test set-up (each bounded by RunUntil).
    CloudResult Write(const DatabaseReference& ref, const nlohmann::json& value);
    std::optional<nlohmann::json> Read(const DatabaseReference& ref);

    // The small content folder seeded when no other is given.
    static void WriteSmallContent(const std::filesystem::path& dir);

  private:
    void Start();

    Options options_;
    int logSink_ = 0;
    TempDir dir_;
    std::string error_;
    std::shared_ptr<ManualClock> clock_;
    std::unique_ptr<twinsight::cloud::CloudServer> server_;
    std::shared_ptr<CloudConnection> connection_;
    std::vector<std::pair<std::string, std::shared_ptr<HttpDatabase>>> databases_;
    std::shared_ptr<HttpAuth> auth_;
    std::shared_ptr<HttpStorage> storage_;
    std::shared_ptr<HttpFunctions> functions_;
    std::string userId_;
    std::string email_;
    std::string password_ = "tester-password-1";
    bool installed_ = false;
    std::shared_ptr<CloudConnection> previousConnection_;
    std::shared_ptr<twinsight::Auth> previousAuth_;
    std::shared_ptr<twinsight::Storage> previousStorage_;
    std::shared_ptr<twinsight::Functions> previousFunctions_;
    std::vector<std::string> installedUrls_;
};

}  // namespace twinsight::testing
