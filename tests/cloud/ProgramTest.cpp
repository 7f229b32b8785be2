// The twinsight-cloud program itself: its seed command; running out of file
// descriptors; and durability: it takes writes from several clients, is
// killed with SIGKILL in the middle, and restarts on the same store; every
// write it had acknowledged must be there.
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
#include <sstream>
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

// --store names the folder of the tree and --files the folder of storage
// files: neither takes the other's place.
TEST(ProgramTest, StoreAndFilesFoldersAreEachTheirOwn) {
    twinsight::testing::TempDir dir;
    CloudProcess server;
    ASSERT_TRUE(
        server.Start({"--store", (dir / "tree").string(), "--files", (dir / "files").string()}));
    server.Kill();
    EXPECT_TRUE(std::filesystem::exists(dir / "tree" / "tree.db"));
    EXPECT_FALSE(std::filesystem::exists(dir / "files" / "tree.db"));
}

// CPU time the process has used so far, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // Fields after the command's closing parenthesis: utime and stime are
    // the 12th and 13th.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 1; i <= 13 && rest >> field; ++i)
        if (i >= 12) ticks += std::atol(field.c_str());
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Short of file descriptors, the cloud stops taking connections before the
// last one is gone: the rest wait queued, the connections it holds are still
// served (reading a stored file needs a descriptor of its own), and it takes
// connections again once they close. A process that gave away its last
// descriptor would fail its own work (and, built with the sanitizers, die of
// a false report: their type check opens a pipe).
TEST(ProgramTest, OutOfFileDescriptorsItWaitsSaysSoAndTakesConnectionsAgain) {
    twinsight::testing::TempDir dir;
    std::filesystem::create_directories(dir / "content" / "storage" / "levels");
    std::ofstream(dir / "content" / "storage" / "levels" / "kept.bin") << "kept";
    const std::string store = (dir / "store").string();
    ASSERT_EQ(CloudProcess::Run({"seed", "--from", (dir / "content").string(), "--store", store}),
              0);
    CloudProcess server;
    server.LimitOpenFiles(80);
    ASSERT_TRUE(server.Start({"--store", store}));
    httplib::Client kept("127.0.0.1", server.Port());
    kept.set_keep_alive(true);
    auto before = kept.Get("/storage/o/levels/kept.bin");
    ASSERT_TRUE(before);
    EXPECT_EQ(before->status, 200);
    // More connections than the process may hold: the rest wait queued.
    std::vector<int> sockets;
    for (int i = 0; i < 120; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(server.Port()));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        sockets.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto during = kept.Get("/storage/o/levels/kept.bin");
    ASSERT_TRUE(during);
    EXPECT_EQ(during->status, 200) << during->body;
    // Waiting, not trying again as fast as it can (that kept a core busy).
    double cpuBefore = CpuSeconds(server.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(CpuSeconds(server.Pid()) - cpuBefore, 0.3);

    for (int fd : sockets) ::close(fd);
    httplib::Client client("127.0.0.1", server.Port());
    client.set_connection_timeout(10);
    client.set_read_timeout(10);
    auto answer = client.Get("/db/users/nobody.json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 401);
    server.Kill();
    std::ifstream log(twinsight::testing::TestLogs::File("cloud-process"));
    std::string text((std::istreambuf_iterator<char>(log)), {});
    if (!text.empty()) {
        EXPECT_NE(text.find("cannot accept connections: only 16 file descriptors are left free"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("accepting connections again"), std::string::npos);
        EXPECT_EQ(text.find("runtime error"), std::string::npos) << text;
    }
}

// "Max open files  SOFT  HARD  files" of a process.
std::pair<std::string, std::string> OpenFilesLimits(pid_t pid) {
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(limits, line)) {
        if (line.rfind("Max open files", 0) != 0) continue;
        std::istringstream fields(line.substr(14));
        std::string soft, hard;
        fields >> soft >> hard;
        return {soft, hard};
    }
    return {};
}

TEST(ProgramTest, ServeTakesAllTheOpenFilesTheSystemAllows) {
    twinsight::testing::TempDir dir;
    CloudProcess server;
    server.StartWithSoftOpenFiles(64);
    ASSERT_TRUE(server.Start({"--store", (dir / "store").string()}));
    auto [soft, hard] = OpenFilesLimits(server.Pid());
    ASSERT_FALSE(hard.empty());
    EXPECT_EQ(soft, hard);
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
