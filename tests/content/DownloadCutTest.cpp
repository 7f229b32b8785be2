// The network cut in the middle of an archive download: the game keeps no
// half file (neither at the archive's place nor beside it) and fetches the
// archive again next time.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "content/DownloadManager.h"
#include "platform/cloud/CloudConnection.h"
#include "platform/cloud/HttpStorage.h"
#include "platform/services/Zip.h"
#include "support/CloudFixture.h"
#include "support/LevelFiles.h"

namespace twinsight {
namespace {

namespace fs = std::filesystem;
using testing::CloudFixture;

// The same fetch runs twice against one small server: the first must fail and leave nothing, the
// second must succeed from the cloud.
TEST(DownloadCutTest, ACutDownloadLeavesNoHalfFileAndIsFetchedAgain) {
    testing::TempDir scratch, data;
    // An archive big enough to be cut in the middle.
    std::string filler;
    // Steps through the alphabet 15 letters at a time (7919 mod 26), giving a, p, e, t and so on.
    // The largest product, 199999 * 7919, is 1583792081 and still fits a 32-bit int.
    for (int i = 0; i < 200000; ++i) filler += static_cast<char>('a' + (i * 7919) % 26);
    ASSERT_TRUE(Zip::Write(scratch / "a.zip", {{"v/round_1/1/1.jpg", testing::TinyPicture()},
                                               {"v/round_1/1/2.jpg", testing::TinyPicture()},
                                               {"v/round_1/1/data.json", testing::OneZoneLevel()},
                                               {"v/round_1/1/filler.bin", filler, 0, -1, true}}));
    std::ifstream in(scratch / "a.zip", std::ios::binary);
    const std::string archive((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());

    // The cloud's storage, whose first answer breaks off halfway.
    httplib::Server server;
    std::atomic<int> downloads{0};
    server.set_keep_alive_max_count(1);
    // Bound before the handlers are set, because the url handler below puts this port into the
    // address it gives out.
    int port = server.bind_to_any_port("127.0.0.1");
    server.Get(R"(/storage/url/(.+))", [&](const httplib::Request& req, httplib::Response& res) {
        res.set_content(nlohmann::json({{"url", "http://127.0.0.1:" + std::to_string(port) +
                                                    "/storage/o/" + std::string(req.matches[1])}})
                            .dump(),
                        "application/json");
    });
    server.Get(R"(/storage/o/(.+))", [&](const httplib::Request&, httplib::Response& res) {
        // True for the first request alone, as the counter is read before it is raised. The
        // provider below runs after this handler has returned, so it holds its own copy of the
        // flag.
        bool cut = downloads++ == 0;
        res.set_content_provider(archive.size(), "application/zip",
                                 [&, cut](size_t offset, size_t length, httplib::DataSink& sink) {
                                     // The full size is already announced, so giving up here
                                     // leaves the client with a short body. With 200000 bytes,
                                     // pieces of 16384 would start at 0, 16384 and so on; the one
                                     // at 114688 is the first past 100000 and is not sent.
                                     if (cut && offset >= archive.size() / 2) return false;
                                     size_t n = std::min<size_t>(length, 16384);
                                     sink.write(archive.data() + offset, n);
                                     return true;
                                 });
    });
    std::thread serving([&] { server.listen_after_bind(); });
    // Declared after the server and the thread, so it is destroyed before them. Without the join,
    // destroying a thread that still runs would end the whole program.
    struct Stop {
        httplib::Server& s;
        std::thread& t;
        ~Stop() {
            s.stop();
            t.join();
        }
    } stop{server, serving};

    auto storage = std::make_shared<HttpStorage>(
        std::make_shared<CloudConnection>("http://127.0.0.1:" + std::to_string(port)));
    const fs::path folder = data / "levels/00007/set_2";
    auto fetch = [&] {
        std::optional<bool> ok;
        // The manager is a temporary that is gone before the wait begins, so the answer has to
        // arrive without it.
        DownloadManager(data.path(), storage)
            .downloadLevelZip(
                7, 2, "v", [&](bool success, const std::string&) { ok = success; }, nullptr);
        EXPECT_TRUE(CloudFixture::RunUntil([&] { return ok.has_value(); }));
        return ok.value_or(false);
    };
    EXPECT_FALSE(fetch());
    EXPECT_EQ(downloads, 1);
    std::error_code ec;
    size_t left = 0;
    // With the error code, a folder that does not exist gives an empty loop instead of an
    // exception, and that counts as nothing left behind.
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        ADD_FAILURE() << "left behind: " << entry.path();
        ++left;
    }
    EXPECT_EQ(left, 0u);

    EXPECT_TRUE(fetch());
    EXPECT_EQ(downloads, 2);
    EXPECT_TRUE(fs::exists(folder / "v.zip"));
    EXPECT_EQ(fs::file_size(folder / "v/round_1/1/filler.bin"), filler.size());
}

}  // namespace
}  // namespace twinsight
