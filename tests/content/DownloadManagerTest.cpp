/*
 * Seeds a temporary content folder with storage objects, starts a CloudFixture over it, and asks a
 * DownloadManager for archives and images that land in a second temporary folder. Each request
 * answers through callbacks that fill an Outcome, so a test that needs the cloud has to run Wait
 * before it reads the result. When a device copy is already there, the outcome is checked straight
 * after the call, with no waiting. Stopping the server in the middle of a test shows that a later
 * request is served from disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/DownloadManager.h"
#include "platform/cloud/Storage.h"
#include "platform/services/Zip.h"
#include "support/CloudFixture.h"

using namespace twinsight;
namespace fs = std::filesystem;
using twinsight::testing::CloudFixture;

namespace {

// A small zip archive of the given entries, as bytes.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    // The archive takes a detour through a file because Zip::Write works on a path. The bytes are
    // read back into memory, so the result does not depend on the scratch folder.
    twinsight::testing::TempDir scratch;
    std::vector<Zip::Entry> list;
    for (const auto& [name, data] : entries) list.push_back({name, data});
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and do not compile
    // in a function that returns a string.
    EXPECT_TRUE(Zip::Write(scratch / "a.zip", list));
    std::ifstream in(scratch / "a.zip", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    // An output stream does not create folders, so without this the write would fail silently.
    fs::create_directories(file.parent_path());
    // The stream is a temporary and closes at the end of this statement, so the bytes are in the
    // file before the caller goes on.
    std::ofstream(file, std::ios::binary) << bytes;
}
// A file that cannot be opened reads as an empty string, so comparing the result with a non-empty
// text also checks that the file exists.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    // Empty until the completion callback has run. Wait and the checks for an immediate answer
    // both rely on telling "not yet" from "failed".
    std::optional<bool> success;
    std::string path;
    std::vector<float> progress;
};

class DownloadManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path storage = content.path() / "storage";
        // Level numbers are padded to five digits in storage and on the device: level 7, set 2 is
        // level_00007/set_2 here and levels/00007/set_2 in the data folder.
        WriteFile(storage / "levels_1/default/level_00007/set_2/beta.zip",
                  MakeZip({{"beta/round_1/1/1.jpg", "left"},
                           {"beta/round_1/1/2.jpg", "right"},
                           {"beta/round_1/1/data.json", "{}"}}));
        // Downloads like any other object but fails at extraction, which keeps that failure apart
        // from a missing object.
        WriteFile(storage / "levels_1/default/level_00008/set_0/v1.zip", "this is not an archive");
        WriteFile(storage / "users_images/default/default_avatars.zip",
                  MakeZip({{"crocodile.jpg", "croc"}}));
        WriteFile(storage / "users_images/default/fox.jpg", "fox-bytes");
        WriteFile(content.path() / "db" / "config.json", "{}");
        CloudFixture::Options options;
        options.contentDir = content.path();
        options.installDefaults = true;
        cloud = std::make_unique<CloudFixture>(options);
        ASSERT_TRUE(cloud->Ok()) << cloud->Error();
    }

    // Gives a new manager for each request. It is a temporary that is gone before Wait starts, so
    // a transfer under way must not need the manager object to stay alive.
    DownloadManager Manager() { return DownloadManager(data.path(), Storage::DefaultInstance()); }
    // The callback holds a reference to the outcome, so the outcome must live until the request
    // has completed.
    DownloadManager::OnComplete Done(Outcome& o) {
        return [&o](bool ok, const std::string& path) {
            o.success = ok;
            o.path = path;
        };
    }
    DownloadManager::OnProgress Progress(Outcome& o) {
        return [&o](float p) { o.progress.push_back(p); };
    }
    bool Wait(const Outcome& o) {
        return CloudFixture::RunUntil([&] { return o.success.has_value(); });
    }

    // Members are destroyed in reverse order, so the cloud goes before the two folders. Keep it
    // declared last.
    twinsight::testing::TempDir content;
    twinsight::testing::TempDir data;
    std::unique_ptr<CloudFixture> cloud;
};

}  // namespace

TEST_F(DownloadManagerTest, LevelArchiveIsFetchedKeptAndExtractedInTheLayout) {
    Outcome first;
    Manager().downloadLevelZip(7, 2, "beta", Done(first), Progress(first));
    ASSERT_TRUE(Wait(first));
    ASSERT_TRUE(*first.success);
    const fs::path archive = data.path() / "levels/00007/set_2/beta.zip";
    // The reported path is that of the archive, not of the extracted folder.
    EXPECT_EQ(first.path, archive.string());
    EXPECT_TRUE(fs::exists(archive));
    // Extraction goes into the archive's own folder, and the entry names bring the beta/ part with
    // them.
    EXPECT_EQ(ReadFile(data.path() / "levels/00007/set_2/beta/round_1/1/2.jpg"), "right");
    ASSERT_FALSE(first.progress.empty());
    EXPECT_EQ(first.progress.back(), 1.0f);
    for (float p : first.progress) EXPECT_TRUE(p >= 0.0f && p <= 1.0f);

    // Again without the cloud: the device copy is used and extracted anew.
    cloud->Server().Stop();
    // Only one extracted file is removed while the archive stays, so its return proves that
    // extraction is repeated and not skipped.
    fs::remove(data.path() / "levels/00007/set_2/beta/round_1/1/2.jpg");
    Outcome second;
    Manager().downloadLevelZip(7, 2, "beta", Done(second), Progress(second));
    ASSERT_TRUE(second.success.has_value());  // at once, no network
    EXPECT_TRUE(*second.success);
    EXPECT_EQ(ReadFile(data.path() / "levels/00007/set_2/beta/round_1/1/2.jpg"), "right");
    // With a device copy, progress is a single step straight to 1.
    EXPECT_EQ(second.progress, std::vector<float>{1.0f});
}

TEST_F(DownloadManagerTest, AnArchiveThatCannotBeExtractedIsDeletedAndFails) {
    Outcome fetched;
    Manager().downloadLevelZip(8, 0, "v1", Done(fetched), Progress(fetched));
    ASSERT_TRUE(Wait(fetched));
    EXPECT_FALSE(*fetched.success);
    EXPECT_EQ(fetched.path, "");
    // The deletion matters because a kept archive would be used again without asking the cloud, so
    // every later request would fail too.
    EXPECT_FALSE(fs::exists(data.path() / "levels/00008/set_0/v1.zip"));

    // A truncated archive left by an earlier run: deleted, reported.
    WriteFile(data.path() / "levels/00009/set_1/v2.zip",
              MakeZip({{"v2/a.txt", "abc"}}).substr(0, 20));
    Outcome broken;
    // Storage has nothing for level 9, and the answer is there without waiting, so the failure
    // comes from the local file. Its 20 bytes are less than the 30 bytes of a zip entry's fixed
    // header.
    Manager().downloadLevelZip(9, 1, "v2", Done(broken), Progress(broken));
    ASSERT_TRUE(broken.success.has_value());
    EXPECT_FALSE(*broken.success);
    EXPECT_FALSE(fs::exists(data.path() / "levels/00009/set_1/v2.zip"));
}

TEST_F(DownloadManagerTest, MissingArchiveFailsWithoutLeavingAFile) {
    Outcome missing;
    Manager().downloadLevelZip(1, 0, "nope", Done(missing), Progress(missing));
    ASSERT_TRUE(Wait(missing));
    EXPECT_FALSE(*missing.success);
    EXPECT_FALSE(fs::exists(data.path() / "levels/00001/set_0/nope.zip"));
}

TEST_F(DownloadManagerTest, DefaultAvatarsArchive) {
    Outcome avatars;
    Manager().downloadDefaultAvatarsZip(Done(avatars), Progress(avatars));
    ASSERT_TRUE(Wait(avatars));
    ASSERT_TRUE(*avatars.success);
    EXPECT_EQ(avatars.path, (data.path() / "users_images/default/default_avatars.zip").string());
    EXPECT_EQ(ReadFile(data.path() / "users_images/default/crocodile.jpg"), "croc");
}

TEST_F(DownloadManagerTest, ImagesAreFetchedOnceAndMissingOnesFail) {
    Outcome fox;
    // The star in the image name stands where the path has its last slash: default*fox.jpg is
    // stored as default/fox.jpg.
    Manager().downloadImage("users_images/default*fox.jpg", Done(fox), Progress(fox));
    ASSERT_TRUE(Wait(fox));
    ASSERT_TRUE(*fox.success);
    EXPECT_EQ(fox.path, (data.path() / "users_images/default/fox.jpg").string());
    EXPECT_EQ(ReadFile(fox.path), "fox-bytes");
    EXPECT_EQ(fox.progress.back(), 1.0f);

    Outcome missing;
    // The progress callback may be null even when a download is really attempted.
    Manager().downloadImage("users_images/custom*nobody.jpg", Done(missing), nullptr);
    ASSERT_TRUE(Wait(missing));
    EXPECT_FALSE(*missing.success);
    EXPECT_FALSE(fs::exists(data.path() / "users_images/custom/nobody.jpg"));

    // From here on, success can only come from the file that the first request left behind.
    cloud->Server().Stop();
    Outcome again;
    Manager().downloadImage("users_images/default*fox.jpg", Done(again), nullptr);
    ASSERT_TRUE(again.success.has_value());
    EXPECT_TRUE(*again.success);
    // Absent callbacks are simply not called.
    Manager().downloadImage("users_images/default*fox.jpg", nullptr, nullptr);
}
