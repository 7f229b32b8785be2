// The disk under the cloud's store fills up: writes are refused with a clear
// error, nothing acknowledged is lost, and the store opens again once there
// is room. The store lies on a small filesystem of its own (a 3 MB tmpfs,
// mounted when the tests run as root with the right to mount); elsewhere the
// cloud process runs with a file-size limit, which SQLite meets the same way.
#include <sys/mount.h>

#include <fstream>

#include "CloudProcess.h"
#include "CloudTestSupport.h"

namespace twinsight::cloud::testing {
namespace {

TEST(DiskFullTest, WritesFailClearlyNothingAcknowledgedIsLostAndTheStoreReopens) {
    twinsight::testing::TempDir dir;
    std::filesystem::path store = dir / "store";
    std::filesystem::create_directories(store);
    bool mounted = ::mount("tmpfs", store.c_str(), "tmpfs", 0, "size=3m") == 0;
    struct Unmount {
        std::filesystem::path at;
        bool active;
        ~Unmount() {
            if (active) ::umount2(at.c_str(), MNT_DETACH);
        }
    } unmount{store, mounted};
    std::ofstream(dir / "settings.json") << R"({"fullSync": true})";
    CloudProcess server;
    // Without a filesystem of its own, the store's files may not grow past 3 MB.
    if (!mounted) server.LimitFileSize(3 << 20);
    ASSERT_TRUE(
        server.Start({"--store", store.string(), "--settings", (dir / "settings.json").string()}));
    httplib::Client client("127.0.0.1", server.Port());
    client.set_read_timeout(30);
    auto signUp = client.Post("/auth/signUp", R"({"email":"full@example.com","password":"123456"})",
                              "application/json");
    ASSERT_TRUE(signUp);
    ASSERT_EQ(signUp->status, 200) << signUp->body;
    nlohmann::json account = nlohmann::json::parse(signUp->body);
    httplib::Headers auth = {{"Authorization", "Bearer " + account["idToken"].get<std::string>()}};
    std::string base = "/db/users/users/" + account["localId"].get<std::string>();

    // Writes of 64 KB until the disk is full.
    const std::string blob(64 << 10, 'x');
    int acknowledged = 0;
    int refusedStatus = 0;
    std::string refusedBody;
    for (int i = 0; i < 200; ++i) {
        auto r = client.Put(base + "/blobs/" + std::to_string(i) + ".json", auth,
                            nlohmann::json(blob + std::to_string(i)).dump(), "application/json");
        ASSERT_TRUE(r) << "the cloud went away at write " << i;
        if (r->status != 200) {
            refusedStatus = r->status;
            refusedBody = r->body;
            break;
        }
        ++acknowledged;
    }
    ASSERT_NE(refusedStatus, 0) << "the disk never filled";
    EXPECT_GT(acknowledged, 5);
    // A clear error from the store ("database or disk is full" on a full disk).
    EXPECT_EQ(refusedStatus, 500) << refusedBody;
    EXPECT_NE(refusedBody.find(mounted ? "full" : "store"), std::string::npos) << refusedBody;
    // Still serving what it acknowledged.
    auto first = client.Get(base + "/blobs/0.json", auth);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(nlohmann::json::parse(first->body), blob + "0");

    // Room again (the filesystem grows, or the limit goes with the process),
    // and the same store opens on a new process with everything acknowledged.
    server.Kill();
    if (mounted) ASSERT_EQ(::mount("tmpfs", store.c_str(), "tmpfs", MS_REMOUNT, "size=64m"), 0);
    CloudProcess again;
    ASSERT_TRUE(again.Start({"--store", store.string()}));
    httplib::Client after("127.0.0.1", again.Port());
    after.set_read_timeout(30);
    auto blobs = after.Get(base + "/blobs.json", auth);
    ASSERT_TRUE(blobs);
    ASSERT_EQ(blobs->status, 200) << blobs->body;
    nlohmann::json stored = nlohmann::json::parse(blobs->body);
    ASSERT_GE(stored.size(), static_cast<size_t>(acknowledged));
    for (int i = 0; i < acknowledged; ++i)
        EXPECT_EQ(stored[static_cast<size_t>(i)], blob + std::to_string(i)) << "write " << i;
    auto more = after.Put(base + "/after.json", auth, "1", "application/json");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->status, 200) << more->body;
}

}  // namespace
}  // namespace twinsight::cloud::testing
