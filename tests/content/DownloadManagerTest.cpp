/*
 * Downloads level archives, the avatars archive and single images from a cloud started for each
 * test, then checks both the answer and the files on the device. The fixture fills the content
 * folder, starts the cloud on it and logs its requests; the managers write to a separate data
 * folder. Callbacks put their results into an Outcome, and Wait runs until one is there. Where a
 * test reads the result without Wait, the answer has to come before the call returns, which is how
 * work from the device copy is told from work over the network.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "content/DownloadManager.h"
#include "platform/cloud/Storage.h"
#include "platform/services/Zip.h"
#include "support/CloudFixture.h"
#include "support/LevelFiles.h"

using namespace twinsight;
namespace fs = std::filesystem;
using twinsight::testing::CloudFixture;
using twinsight::testing::OneZoneLevel;
using twinsight::testing::TinyPicture;

namespace {

// A small zip archive of the given entries, as bytes.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    twinsight::testing::TempDir scratch;
    std::vector<Zip::Entry> list;
    for (const auto& [name, data] : entries) list.push_back({name, data});
    // EXPECT, since ASSERT returns without a value and cannot be used in a function that returns a
    // string.
    EXPECT_TRUE(Zip::Write(scratch / "a.zip", list));
    std::ifstream in(scratch / "a.zip", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary, so the file is written out and closed when this statement ends.
    // An older file of that name is replaced.
    std::ofstream(file, std::ios::binary) << bytes;
}
// A file that cannot be opened reads as an empty string, so a comparison with expected bytes fails
// instead of throwing.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the callbacks of one download reported. While success is empty, completion has not been
// called, which is different from a reported failure.
struct Outcome {
    std::optional<bool> success;
    std::string path;
    std::vector<float> progress;
};

class DownloadManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path storage = content.path() / "storage";
        // The cloud and the device use different layouts: level 7, set 2 lies here under
        // levels_1/default/level_00007/set_2 and is kept on the device under levels/00007/set_2.
        WriteFile(storage / "levels_1/default/level_00007/set_2/beta.zip",
                  MakeZip({{"beta/round_1/1/1.jpg", TinyPicture()},
                           {"beta/round_1/1/2.jpg", TinyPicture()},
                           {"beta/round_1/1/data.json", OneZoneLevel()}}));
        // Arrives whole like any other file, so the failure can only show when it is unpacked.
        WriteFile(storage / "levels_1/default/level_00008/set_0/v1.zip", "this is not an archive");
        WriteFile(storage / "users_images/default/default_avatars.zip",
                  MakeZip({{"crocodile.jpg", "croc"}}));
        WriteFile(storage / "users_images/default/fox.jpg", TinyPicture());
        WriteFile(storage / "users_images/custom/broken.jpg", "not a picture");
        WriteFile(content.path() / "db" / "config.json", "{}");
        CloudFixture::Options options;
        options.contentDir = content.path();
        options.installDefaults = true;
        options.tune = [this](twinsight::cloud::CloudServerOptions& server) {
            server.logRequests = true;
            // Lines are added under the lock because Requests reads the same list while the cloud
            // may still be logging.
            server.logSink = [this](const std::string& line) {
                std::lock_guard<std::mutex> lock(requestsMutex);
                requests.push_back(line);
            };
        };
        cloud = std::make_unique<CloudFixture>(options);
        // A fatal failure here makes the test body be skipped, so no test runs against a cloud
        // that did not start.
        ASSERT_TRUE(cloud->Ok()) << cloud->Error();
    }

    // Each call makes a new manager, so nothing held in one object carries over from an earlier
    // download to the next.
    DownloadManager Manager() { return DownloadManager(data.path(), Storage::DefaultInstance()); }
    // The callback keeps a reference, so the Outcome has to live until the answer has come.
    DownloadManager::OnComplete Done(Outcome& o) {
        return [&o](bool ok, const std::string& path) {
            o.success = ok;
            o.path = path;
        };
    }
    DownloadManager::OnProgress Progress(Outcome& o) {
        return [&o](float p) { o.progress.push_back(p); };
    }
    // False when the waiting ends without an answer. Tests assert on it before they dereference
    // success, which would be undefined while empty.
    bool Wait(const Outcome& o) {
        return CloudFixture::RunUntil([&] { return o.success.has_value(); });
    }

    // Requests the cloud answered whose line holds both parts.
    int Requests(const std::string& part, const std::string& other) {
        std::lock_guard<std::mutex> lock(requestsMutex);
        int count = 0;
        for (const auto& line : requests)
            count += line.find(part) != std::string::npos && line.find(other) != std::string::npos;
        return count;
    }

    twinsight::testing::TempDir content;
    twinsight::testing::TempDir data;
    std::mutex requestsMutex;
    std::vector<std::string> requests;
    // Declared last and so destroyed first: its log sink uses the mutex and the list above, which
    // have to outlive it.
    std::unique_ptr<CloudFixture> cloud;
};

}  // namespace

TEST_F(DownloadManagerTest, LevelArchiveIsFetchedKeptAndExtractedInTheLayout) {
    Outcome first;
    Manager().downloadLevelZip(7, 2, "beta", Done(first), Progress(first));
    ASSERT_TRUE(Wait(first));
    ASSERT_TRUE(*first.success);
    const fs::path archive = data.path() / "levels/00007/set_2/beta.zip";
    EXPECT_EQ(first.path, archive.string());
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_EQ(ReadFile(data.path() / "levels/00007/set_2/beta/round_1/1/2.jpg"), TinyPicture());
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(first.progress.empty());
    EXPECT_EQ(first.progress.back(), 1.0f);
    for (float p : first.progress) EXPECT_TRUE(p >= 0.0f && p <= 1.0f);

    // Again without the cloud: the device copy is used and extracted anew.
    cloud->Server().Stop();
    // With this picture gone and the cloud stopped, finding it again below proves that the kept
    // archive was unpacked a second time.
    fs::remove(data.path() / "levels/00007/set_2/beta/round_1/1/2.jpg");
    Outcome second;
    Manager().downloadLevelZip(7, 2, "beta", Done(second), Progress(second));
    ASSERT_TRUE(second.success.has_value());  // at once, no network
    EXPECT_TRUE(*second.success);
    EXPECT_EQ(ReadFile(data.path() / "levels/00007/set_2/beta/round_1/1/2.jpg"), TinyPicture());
    // No transfer means no steps in between: progress is reported once, as complete.
    EXPECT_EQ(second.progress, std::vector<float>{1.0f});
}

TEST_F(DownloadManagerTest, AnArchiveThatCannotBeExtractedIsDeletedAndFails) {
    Outcome fetched;
    Manager().downloadLevelZip(8, 0, "v1", Done(fetched), Progress(fetched));
    ASSERT_TRUE(Wait(fetched));
    EXPECT_FALSE(*fetched.success);
    // A failure reports an empty path, not the place where the archive would have been.
    EXPECT_EQ(fetched.path, "");
    EXPECT_FALSE(fs::exists(data.path() / "levels/00008/set_0/v1.zip"));

    // A truncated archive left by an earlier run: deleted, reported.
    WriteFile(data.path() / "levels/00009/set_1/v2.zip",
              MakeZip({{"v2/a.txt", "abc"}}).substr(0, 20));
    // The 20 bytes kept end inside the first entry's header, which takes 30 bytes before the name,
    // so nothing can be unpacked from them. The answer is expected at once: this call reports the
    // failure and does not turn to the cloud.
    Outcome broken;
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
    // The archive has no folder of its own, so its pictures land right beside it.
    EXPECT_EQ(ReadFile(data.path() / "users_images/default/crocodile.jpg"), "croc");
}

TEST_F(DownloadManagerTest, ImagesAreFetchedOnceAndMissingOnesFail) {
    Outcome fox;
    // The asterisk stands between folder and file name; on the device the image is kept as
    // users_images/default/fox.jpg.
    Manager().downloadImage("users_images/default*fox.jpg", Done(fox), Progress(fox));
    ASSERT_TRUE(Wait(fox));
    ASSERT_TRUE(*fox.success);
    EXPECT_EQ(fox.path, (data.path() / "users_images/default/fox.jpg").string());
    EXPECT_EQ(ReadFile(fox.path), TinyPicture());
    EXPECT_EQ(fox.progress.back(), 1.0f);

    Outcome missing;
    Manager().downloadImage("users_images/custom*nobody.jpg", Done(missing), nullptr);
    ASSERT_TRUE(Wait(missing));
    EXPECT_FALSE(*missing.success);
    EXPECT_FALSE(fs::exists(data.path() / "users_images/custom/nobody.jpg"));

    // From here on success can only come from the copy on the device.
    cloud->Server().Stop();
    Outcome again;
    Manager().downloadImage("users_images/default*fox.jpg", Done(again), nullptr);
    ASSERT_TRUE(again.success.has_value());
    EXPECT_TRUE(*again.success);
    // Absent callbacks are simply not called.
    Manager().downloadImage("users_images/default*fox.jpg", nullptr, nullptr);
}

// A level archive whose content cannot be played (it unpacks, but to what
// no match can show) is refused on the device: the archive and what it
// unpacked to are deleted, the caller hears that it is damaged (not that
// the network failed), and the next call fetches it again.
TEST_F(DownloadManagerTest, ALevelArchiveThatCannotBePlayedIsDeletedAndFetchedAgain) {
    std::string manyZones = R"({"differences": [)";
    // A comma goes before every zone but the first. All of them share the id 0, which would be
    // refused too, so the reason expected below also shows that the count is checked before the
    // ids.
    for (int i = 0; i < 20000; ++i)
        manyZones +=
            std::string(i ? "," : "") +
            R"({"id": 0, "position": {"x": 0.5, "y": 0.5}, "size": {"width": 0.1, "height": 0.1}})";
    manyZones += "]}";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        const char* why;  // part of the reason given
    };
    const std::string level = "beta/round_1/1/";
    // The first five archives have the right folders but bad or absent content; the last two
    // unpack to a layout in which the level is not found.
    const Case cases[] = {
        {"a picture that is none",
         {{level + "1.jpg", "not a picture"},
          {level + "2.jpg", TinyPicture()},
          {level + "data.json", OneZoneLevel()}},
         "picture does not decode"},
        {"no data file",
         {{level + "1.jpg", TinyPicture()}, {level + "2.jpg", TinyPicture()}},
         "could not open"},
        {"a broken data file",
         {{level + "1.jpg", TinyPicture()},
          {level + "2.jpg", TinyPicture()},
          {level + "data.json", R"({"differences": [)"}},
         "not a level data object"},
        {"no zones",
         {{level + "1.jpg", TinyPicture()},
          {level + "2.jpg", TinyPicture()},
          {level + "data.json", R"({"id": 0, "differences": []})"}},
         "no difference listed"},
        {"20 000 zones",
         {{level + "1.jpg", TinyPicture()},
          {level + "2.jpg", TinyPicture()},
          {level + "data.json", manyZones}},
         "20000 differences, more than the 64"},
        {"no level folder", {{"beta/readme.txt", "hello"}}, "no level in"},
        {"another version's folder", {{"gamma/round_1/1/1.jpg", TinyPicture()}}, "no folder beta"},
    };
    const fs::path folder = data.path() / "levels/00007/set_2";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the archive is replaced. From the second turn on, the beta folder still holds the
        // good level fetched in the turn before, so cases such as the absent data file pass only
        // if those older files are not taken for part of the new archive.
        WriteFile(folder / "beta.zip", MakeZip(c.entries));
        Outcome refused;
        std::optional<std::string> damaged;
        Manager().downloadLevelZip(7, 2, "beta", Done(refused), nullptr,
                                   [&](const std::string& why) { damaged = why; });
        // Checked without waiting, as the archive is already on the device. With a damage handler
        // given, that handler is called in place of the completion callback.
        ASSERT_TRUE(damaged.has_value());
        EXPECT_NE(damaged->find(c.why), std::string::npos) << *damaged;
        EXPECT_FALSE(refused.success.has_value()) << "reported as damaged only";
        EXPECT_FALSE(fs::exists(folder / "beta.zip"));
        EXPECT_FALSE(fs::exists(folder / "beta"));

        // The refused archive is gone, so this call has to go to the cloud and needs the wait. No
        // damage handler is passed, as the cloud's copy is good.
        Outcome fetched;
        Manager().downloadLevelZip(7, 2, "beta", Done(fetched), nullptr);
        ASSERT_TRUE(Wait(fetched));
        EXPECT_TRUE(*fetched.success) << "fetched again from the cloud";
        EXPECT_EQ(ReadFile(folder / "beta/round_1/1/data.json"), OneZoneLevel());
    }
}

// An archive that says it unpacks to 3 GiB is refused before a byte of it
// is written, and deleted; without a damage handler the caller hears a
// plain failure.
TEST_F(DownloadManagerTest, AZipBombIsRefusedBeforeItIsWritten) {
    std::string bomb = MakeZip({{"beta/round_1/1/1.jpg", std::string(1 << 20, '\0')}});
    // The stated unpacked size, in the entry's header and in the directory.
    const auto state = [&bomb](const std::string& signature, size_t offset) {
        // The archive has a single entry, so the first match is the header wanted.
        const size_t at = bomb.find(signature);
        // Leaves only this lambda, not the test, but keeps the writes below from running at a
        // position that was not found.
        ASSERT_NE(at, std::string::npos);
        const uint32_t size = 3u << 30;
        // Zip numbers are stored lowest byte first: 3221225472 is 0xC0000000, written as 00 00 00
        // C0.
        for (int b = 0; b < 4; ++b)
            bomb[at + offset + b] = static_cast<char>((size >> (8 * b)) & 0xff);
    };
    // The unpacked size lies 22 bytes into an entry's own header and 24 bytes into its directory
    // record. Both are changed so that the two agree on the false size.
    state(std::string("PK\x03\x04", 4), 22);
    state(std::string("PK\x01\x02", 4), 24);
    const fs::path folder = data.path() / "levels/00007/set_2";
    WriteFile(folder / "beta.zip", bomb);
    Outcome refused;
    Manager().downloadLevelZip(7, 2, "beta", Done(refused), nullptr);
    ASSERT_TRUE(refused.success.has_value());
    EXPECT_FALSE(*refused.success);
    EXPECT_FALSE(fs::exists(folder / "beta.zip"));
    size_t left = 0;
    // Without an error code this throws if the folder is missing, so the set's folder itself has
    // to survive the refusal.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        ADD_FAILURE() << "written: " << entry.path();
        ++left;
    }
    EXPECT_EQ(left, 0u);
}

// An image that does not decode is not kept: fetched, found damaged and
// deleted; one on the device that went bad is fetched again. Requests for
// an image on its way share one transfer.
TEST_F(DownloadManagerTest, DamagedImagesAreFetchedAgainAndOneTransferServesEveryWaiter) {
    Outcome broken;
    Manager().downloadImage("users_images/custom*broken.jpg", Done(broken), nullptr);
    // The cloud does have this file and sends it, so the failure comes from the decoding check and
    // not from the transfer.
    ASSERT_TRUE(Wait(broken));
    EXPECT_FALSE(*broken.success);
    EXPECT_FALSE(fs::exists(data.path() / "users_images/custom/broken.jpg"));

    const fs::path fox = data.path() / "users_images/default/fox.jpg";
    WriteFile(fox, "went bad");
    Outcome first, second;
    // Both calls are made before any waiting, so the second finds the first still on its way. They
    // come from two managers, so the sharing reaches beyond one object.
    Manager().downloadImage("users_images/default*fox.jpg", Done(first), nullptr);
    Manager().downloadImage("users_images/default*fox.jpg", Done(second), nullptr);
    ASSERT_TRUE(Wait(first));
    ASSERT_TRUE(Wait(second));
    EXPECT_TRUE(*first.success);
    EXPECT_TRUE(*second.success);
    EXPECT_EQ(ReadFile(fox), TinyPicture());
    // Counts the requests for a download address. The request for broken.jpg above does not hold
    // the second part and is left out.
    EXPECT_EQ(Requests("GET /storage/url/", "fox.jpg"), 1);
}
