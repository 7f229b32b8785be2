// Storage: download addresses and bytes of seeded files, the owner-only
// avatar upload with its size limit, and refused object names; and the two
// plain pages, the connectivity probe and the address echo.
#include <fstream>

#include "CloudTestSupport.h"

namespace twinsight::cloud::testing {
namespace {

// Seeds one small archive into a cloud server, signs up two accounts and judges the storage routes
// by the status and body of each reply. The base SetUp has to run first, because seeding and
// sign-up both work against the server. Tests share the seeded file and the accounts, and differ
// in whose token, if any, goes with a request. A second fixture sets a probe marker instead and
// reads the two plain pages.
class StorageTest : public CloudTest {
  protected:
    void Configure(CloudServerOptions& options) override { options.maxUploadBytes = 1000; }
    void SetUp() override {
        CloudTest::SetUp();
        auto content = dir_.path() / "content";
        std::filesystem::create_directories(content / "storage" / "levels");
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before Seed runs. The explicit 7 counts P, K, two control bytes and "zip".
        std::ofstream(content / "storage" / "levels" / "game 1.zip", std::ios::binary)
            << std::string("PK\x03\x04zip", 7);
        std::string error;
        ASSERT_TRUE(server_->Seed(content, &error)) << error;
        ann_ = SignUp("ann@example.com");
        bob_ = SignUp("bob@example.com");
    }
    Account ann_, bob_;
};

TEST_F(StorageTest, DownloadAddressLeadsToTheBytes) {
    Reply url = Send("GET", "/storage/url/levels/game%201.zip", "", ann_.token);
    ASSERT_EQ(url.status, 200) << url.body;
    std::string address = url.json["url"];
    EXPECT_EQ(address, server_->BaseUrl() + "/storage/o/levels/game%201.zip");
    // Send takes a path, so the base URL is cut off. No token is passed: the address alone must be
    // enough to download.
    Reply bytes = Send("GET", address.substr(server_->BaseUrl().size()));
    EXPECT_EQ(bytes.status, 200);
    EXPECT_EQ(bytes.body, std::string("PK\x03\x04zip", 7));
    EXPECT_EQ(Send("GET", "/storage/url/levels/none.zip", "", ann_.token).status, 404);
    EXPECT_EQ(Send("GET", "/storage/url/levels/game%201.zip").status, 401);
    EXPECT_EQ(Send("GET", "/storage/o/levels/none.zip").status, 404);
}

TEST_F(StorageTest, AvatarUploadByItsOwnerOnly) {
    // 4 + 100 = 104 bytes, well under the limit of 1000; the "too large" case adds 1000 and
    // reaches 1104.
    std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(100, 'j');
    std::string own = "/storage/o/users_images/custom/" + ann_.uid + ".jpg";
    struct Case {
        const char* name;
        std::string path, body;
        const Account* who;
        int status;
    };
    const std::vector<Case> cases = {
        {"anonymous", own, jpeg, nullptr, 401},
        {"another user", own, jpeg, &bob_, 403},
        {"other folder", "/storage/o/levels/game%201.zip", jpeg, &ann_, 403},
        {"escaping name", "/storage/o/users_images/custom/../" + ann_.uid + ".jpg", jpeg, &ann_,
         403},
        {"too large", own, jpeg + std::string(1000, 'x'), &ann_, 413},
        {"not a JPEG", own, "GIF89a....", &ann_, 400},
        {"owner", own, jpeg, &ann_, 200},
    };
    for (const auto& c : cases) {
        Reply r = Send("PUT", c.path, c.body, c.who ? c.who->token : "");
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
    }
    EXPECT_EQ(Send("GET", own).body, jpeg);
    // The refused upload to the other folder must have left the seeded file unchanged.
    EXPECT_EQ(Send("GET", "/storage/o/levels/game%201.zip").body, std::string("PK\x03\x04zip", 7));
}

TEST_F(StorageTest, NamesThatLeaveStorageAreRefused) {
    // %2F is an encoded slash, so these names also cover separators that appear only after
    // decoding.
    for (const char* path : {"/storage/o/../tree.db", "/storage/o/levels/..%2F..%2Ftree.db",
                             "/storage/o/levels//game%201.zip", "/storage/o/.%2Ftree.db"}) {
        Reply r = Send("GET", path);
        EXPECT_TRUE(r.status == 400 || r.status == 404) << path << " " << r.status;
        // A SQLite database file begins with this word, so finding it would mean the database
        // leaked out.
        EXPECT_EQ(r.body.find("SQLite"), std::string::npos) << path;
    }
}

class ProbeTest : public CloudTest {
  protected:
    void Configure(CloudServerOptions& options) override {
        options.probeMarker = "http://schema.org/SomeLongerPageTypeName";
    }
};

TEST_F(ProbeTest, ProbePageCarriesTheMarkerEarlyAndIpEchoesTheCaller) {
    Reply probe = Send("GET", "/probe");
    EXPECT_EQ(probe.status, 200);
    // The marker is 40 characters long, so it must start at offset 40 or earlier to fit whole.
    EXPECT_NE(probe.body.substr(0, 80).find("http://schema.org/SomeLongerPageTypeName"),
              std::string::npos)
        << probe.body;
    Reply ip = Send("GET", "/ip");
    EXPECT_EQ(ip.status, 200);
    EXPECT_EQ(ip.body, "127.0.0.1");
}

}  // namespace
}  // namespace twinsight::cloud::testing
