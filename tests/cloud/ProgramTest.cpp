// The twinsight-cloud program itself: its seed command, and durability: it
// takes writes from several clients, is killed with SIGKILL in the middle,
// and restarts on the same store; every write it had acknowledged must be there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "CloudProcess.h"
#include "WriteLoad.h"
#include "support/LoopbackPort.h"
#include "support/TempDir.h"

namespace twinsight::cloud::testing {
namespace {

TEST(ProgramTest, SeedCommandLoadsAContentFolder) {
    twinsight::testing::TempDir dir;
    std::filesystem::create_directories(dir / "content" / "db");
    std::filesystem::create_directories(dir / "content" / "storage" / "levels");
    std::ofstream(dir / "content" / "db" / "config.json")
        << R"({"config":{"version":{"android":"1.2.0"}}})";
    std::ofstream(dir / "content" / "storage" / "levels" / "game_0.zip") << "PK";
    std::string store = (dir / "store").string(), content = (dir / "content").string();
    ASSERT_EQ(CloudProcess::Run({"seed", "--from", content, "--store", store}), 0);
    EXPECT_EQ(CloudProcess::Run({"seed", "--from", (dir / "missing").string(), "--store", store}),
              1);
    EXPECT_EQ(CloudProcess::Run({"serve", "--bogus"}), 2);

    CloudProcess server;
    ASSERT_TRUE(server.Start({"--store", store}));
    httplib::Client client("127.0.0.1", server.Port());
    auto signUp = client.Post("/auth/signUp", R"({"email":"seed@example.com","password":"123456"})",
                              "application/json");
    ASSERT_TRUE(signUp);
    std::string token = nlohmann::json::parse(signUp->body)["idToken"];
    auto version = client.Get("/db/config/config/version/android.json",
                              {{"Authorization", "Bearer " + token}});
    ASSERT_TRUE(version);
    EXPECT_EQ(version->body, "\"1.2.0\"");
    auto file = client.Get("/storage/o/levels/game_0.zip");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->body, "PK");
}

// A PostgreSQL store that cannot be reached stops the program at once, with
// the reason and without the password of the address.
TEST(ProgramTest, DatabaseDownAtStartIsAClearErrorAndAFailure) {
    twinsight::testing::TempDir dir;
    // A port nobody listens on.
    int port = twinsight::testing::FreeLoopbackPort();
    std::string url =
        "postgresql://cloud:secret-word@127.0.0.1:" + std::to_string(port) + "/twinsight";
    std::string errors;
    EXPECT_EQ(CloudProcess::Run({"serve", "--listen", "127.0.0.1:0", "--store", url, "--files",
                                 (dir / "files").string()},
                                nullptr, &errors),
              1);
    EXPECT_NE(errors.find("store unavailable: cannot connect to postgresql://cloud:***@"),
              std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("secret-word"), std::string::npos) << errors;
}

// Both durability settings keep every acknowledged write through a kill:
// FULL syncs the log at each commit, NORMAL leaves it to the system, which
// still holds it when only the process dies.
class CrashTest : public ::testing::TestWithParam<bool> {};

TEST_P(CrashTest, AcknowledgedWritesSurviveSigkill) {
    twinsight::testing::TempDir dir;
    auto store = dir.path() / "store";
    std::string settings = (dir.path() / "settings.json").string();
    std::ofstream(settings) << nlohmann::json({{"cloud", {{"fullSync", GetParam()}}}}).dump();
    CloudProcess first;
    ASSERT_TRUE(first.Start({"--store", store.string(), "--settings", settings}))
        << "twinsight-cloud could not be started (TS_BINARY_DIR)";
    httplib::Client setup("127.0.0.1", first.Port());
    setup.set_read_timeout(30);
    auto signUp = setup.Post("/auth/signUp", R"({"email":"crash@example.com","password":"123456"})",
                             "application/json");
    ASSERT_TRUE(signUp);
    ASSERT_EQ(signUp->status, 200);
    auto account = nlohmann::json::parse(signUp->body);
    std::string uid = account["localId"], token = account["idToken"];
    std::string base = "/db/users/users/" + uid;
    httplib::Headers auth = {{"Authorization", "Bearer " + token}};

    WriteLoad load(first.Port(), base, token, 8);
    // Kill while the writers are still busy, after a good number of
    // acknowledgements (bounded, so a stuck server fails the count below).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (load.Acked() < 1500 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    first.Kill();
    load.Stop();

    CloudProcess second;
    ASSERT_TRUE(second.Start({"--store", store.string(), "--settings", settings}))
        << "the store did not reopen after the crash";
    int checked = 0;
    int missing = load.MissingAt(second.Port(), base, token, &checked);
    httplib::Client reader("127.0.0.1", second.Port());
    reader.set_read_timeout(30);
    EXPECT_GE(checked, 1500);
    EXPECT_EQ(missing, 0) << "of " << checked << " acknowledged writes";
    // The store still takes writes.
    auto after = reader.Put(base + "/after.json", auth, "1", "application/json");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
}

INSTANTIATE_TEST_SUITE_P(SyncModes, CrashTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& mode) {
                             return mode.param ? "Full" : "Normal";
                         });

}  // namespace
}  // namespace twinsight::cloud::testing
