/*
 * Checks that unpacking an archive either succeeds completely or leaves the target folder as it
 * was. The fixture fills the target with an older extraction, and after each refused or damaged
 * archive the tests compare the folder with that state. Many cases run twice, from a file and from
 * memory, since both ways in must behave alike. Archives for the failing cases are built in a
 * separate work folder, so they do not show up in the comparison.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"
#include "platform/services/Zip.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

// Lists files and folders with relative names, folders marked by a closing slash so that empty
// ones are seen too. Sorted because the order of a directory walk is not defined.
std::vector<std::string> FilesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(std::filesystem::relative(entry.path(), folder).generic_string() +
                        (entry.is_directory() ? "/" : ""));
    std::sort(names.begin(), names.end());
    return names;
}

class ZipTest : public ::testing::Test {
  protected:
    // A target folder that already holds an older extraction.
    void SetUp() override {
        ASSERT_TRUE(AtomicFile::Write(target / "old.txt", "old"));
        ASSERT_TRUE(AtomicFile::Write(target / "1" / "data.json", "{\"v\": 1}"));
    }
    // Lists the parent of the target, so temporary files or folders left beside it are noticed as
    // well as changes inside it.
    void ExpectTargetUntouched() {
        EXPECT_EQ(FilesBelow(dir.path()),
                  (std::vector<std::string>{"out/", "out/1/", "out/1/data.json", "out/old.txt"}));
        EXPECT_EQ(AtomicFile::Read(target / "1" / "data.json").value_or(""), "{\"v\": 1}");
    }
    testing::TempDir dir;
    testing::TempDir work;
    // Declared after dir, because members are initialised in order and this one is built from it.
    std::filesystem::path target = dir / "out";
};

TEST_F(ZipTest, ExtractsEverythingReplacingFilesAndKeepingOthers) {
    const auto archive = target / "beta.zip";  // archives are kept inside the folder they fill
    // The length 4 is given for the picture because its third byte is NUL, where a plain literal
    // would end.
    ASSERT_TRUE(Zip::Write(archive, {{"1/data.json", "{\"v\": 2}"},
                                     {"1/1.jpg", std::string("\xff\xd8\x00\x01", 4)},
                                     {"empty/", ""},
                                     {"a/b/c.txt", ""}}));
    const Zip::Result result = Zip::ExtractAll(archive, target);
    ASSERT_TRUE(result.status) << result.status.Message();
    // Only the files count: data.json, 1.jpg and c.txt. The entry "empty/" makes a folder and adds
    // nothing.
    EXPECT_EQ(result.files, 3u);
    EXPECT_EQ(AtomicFile::Read(target / "1" / "data.json").value_or(""), "{\"v\": 2}");
    EXPECT_EQ(AtomicFile::Read(target / "1" / "1.jpg").value_or(""),
              std::string("\xff\xd8\x00\x01", 4));
    EXPECT_EQ(FilesBelow(dir.path()),
              (std::vector<std::string>{"out/", "out/1/", "out/1/1.jpg", "out/1/data.json",
                                        "out/a/", "out/a/b/", "out/a/b/c.txt", "out/beta.zip",
                                        "out/empty/", "out/old.txt"}));
    // Extracting again (every start of the same game does) gives the same result.
    EXPECT_TRUE(Zip::ExtractAll(archive, target).status);
    // So does the same archive held in memory.
    const Zip::Result fromMemory =
        Zip::ExtractAllFromMemory(AtomicFile::Read(archive).value(), "beta.zip", target);
    ASSERT_TRUE(fromMemory.status) << fromMemory.status.Message();
    EXPECT_EQ(fromMemory.files, 3u);
}

TEST_F(ZipTest, HostileArchivesAreRefusedAndChangeNothing) {
    struct Case {
        std::string name;
        std::vector<Zip::Entry> entries;
        std::string refused;
    };
    // The first case puts a good entry before the bad one, so an extractor that wrote as it went
    // would already have changed data.json. "1/../../evil.txt" starts inside the target but ends
    // one level above it. For the link, the entry's content is the path it points to and the mode
    // marks it as a link.
    const std::vector<Case> cases = {
        {"climbs out", {{"1/data.json", "x"}, {"../evil.txt", "x"}}, "../evil.txt"},
        {"climbs out deeper", {{"1/../../evil.txt", "x"}}, "1/../../evil.txt"},
        {"absolute", {{"/tmp/evil.txt", "x"}}, "/tmp/evil.txt"},
        {"backslash", {{"..\\evil.txt", "x"}}, "..\\evil.txt"},
        {"symbolic link", {{"1/link", "/etc/passwd", S_IFLNK | 0777}}, "1/link"},
    };
    for (const auto& c : cases) {
        const auto archive = work / (c.name + ".zip");
        ASSERT_TRUE(Zip::Write(archive, c.entries)) << c.name;
        Log::Capture capture;
        const Zip::Result result = Zip::ExtractAll(archive, target);
        EXPECT_FALSE(result.status) << c.name;
        // Just the offending entry is listed, not the good one that shares its archive.
        EXPECT_EQ(result.refused, std::vector<std::string>{c.refused}) << c.name;
        EXPECT_TRUE(capture.Contains("refused unsafe entry \"" + c.refused + "\"")) << c.name;
        ExpectTargetUntouched();
        EXPECT_FALSE(std::filesystem::exists(dir / "evil.txt"));
        // The same archive held in memory.
        const Zip::Result fromMemory =
            Zip::ExtractAllFromMemory(AtomicFile::Read(archive).value(), c.name, target);
        EXPECT_FALSE(fromMemory.status) << c.name;
        EXPECT_EQ(fromMemory.refused, std::vector<std::string>{c.refused}) << c.name;
        ExpectTargetUntouched();
    }
}

TEST_F(ZipTest, DamagedArchivesReportAnErrorAndLeaveNoPartialFiles) {
    const auto good = work / "good.zip";
    ASSERT_TRUE(Zip::Write(
        good, {{"1/data.json", std::string(5000, 'a') + "end"}, {"2/data.json", "two"}}));
    const std::string bytes = AtomicFile::Read(good).value();

    std::string flipped = bytes;
    // A zip entry starts with a fixed header of 30 bytes, followed by its name. "1/data.json" has
    // 11 characters, so the changed byte is at 30 + 11 + 3 = 44.
    flipped[30 + std::string("1/data.json").size() + 3] ^= 0x5a;  // inside the first entry's data
    // The shorter cut removes only the last 10 bytes, which damages the closing record of the
    // archive while the entries themselves are still whole.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"truncated", bytes.substr(0, bytes.size() / 2)},
        {"truncated tail", bytes.substr(0, bytes.size() - 10)},
        {"damaged data", flipped},
        {"not a zip", "just some text, not an archive"},
        {"empty file", ""},
    };
    for (const auto& [name, content] : cases) {
        const auto archive = work / (name + ".zip");
        ASSERT_TRUE(AtomicFile::Write(archive, content));
        const Zip::Result result = Zip::ExtractAll(archive, target);
        EXPECT_FALSE(result.status) << name;
        EXPECT_FALSE(result.status.Message().empty()) << name;
        ExpectTargetUntouched();
        // The raw content is passed straight in; the name only labels the archive.
        const Zip::Result fromMemory = Zip::ExtractAllFromMemory(content, name, target);
        EXPECT_FALSE(fromMemory.status) << name;
        EXPECT_FALSE(fromMemory.status.Message().empty()) << name;
        ExpectTargetUntouched();
    }
    EXPECT_FALSE(Zip::ExtractAll(work / "missing.zip", target).status);
    ExpectTargetUntouched();
}

// A name that is a file in one entry and a folder in another (or a file in
// the target already) cannot be written, whichever comes first; the target
// stays as it was. A name given twice is the later entry's.
TEST_F(ZipTest, ANameThatIsBothFileAndFolderChangesNothing) {
    // In the last pair 0.txt is harmless and comes first, while 1/data.json already exists as a
    // file. If 0.txt were put in place before the conflict is met, it must be gone again
    // afterwards.
    const std::vector<std::vector<Zip::Entry>> conflicts = {
        {{"2/x", "file"}, {"2/x/y.txt", "below it"}},
        {{"2/x/y.txt", "below it"}, {"2/x", "file"}},
        {{"2/x/", ""}, {"2/x", "file"}},
        {{"2/x", "file"}, {"2/x/", ""}},
        {{"0.txt", "moved first"}, {"1/data.json/z", "below an existing file"}},
    };
    for (size_t i = 0; i < conflicts.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Zip::Write(work / "a.zip", conflicts[i]));
        EXPECT_FALSE(Zip::ExtractAll(work / "a.zip", target).status);
        ExpectTargetUntouched();
    }
    ASSERT_TRUE(Zip::Write(work / "twice.zip", {{"2/x", "first"}, {"2/x", "second"}}));
    ASSERT_TRUE(Zip::ExtractAll(work / "twice.zip", target).status);
    EXPECT_EQ(AtomicFile::Read(target / "2" / "x").value_or(""), "second");
}

TEST_F(ZipTest, ExistingLinkInTheTargetIsNotFollowed) {
    testing::TempDir outside;
    // A link already inside the target would lead "2/data.json" out of it, so the extraction has
    // to fail and the linked folder stay empty.
    std::filesystem::create_directory_symlink(outside.path(), target / "2");
    const auto archive = work / "a.zip";
    ASSERT_TRUE(Zip::Write(archive, {{"2/data.json", "x"}}));
    EXPECT_FALSE(Zip::ExtractAll(archive, target).status);
    EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
}

TEST_F(ZipTest, WriteFolderRoundTrips) {
    ASSERT_TRUE(Zip::WriteFolder(work / "copy.zip", target));
    testing::TempDir again;
    ASSERT_TRUE(Zip::ExtractAll(work / "copy.zip", again.path()).status);
    // Unpacked into a fresh folder, so the list can only come from the archive.
    EXPECT_EQ(FilesBelow(again.path()), (std::vector<std::string>{"1/", "1/data.json", "old.txt"}));
}

// An archive that would unpack to more than its limits (entries, bytes)
// changes nothing, also when an entry states less than it holds.
TEST_F(ZipTest, AnArchiveBeyondItsLimitsChangesNothing) {
    // At most 4096 bytes unpacked and at most 3 entries.
    const Zip::Limits limits{4096, 3};
    std::string bytes = std::string(64 * 1024, 'z');
    // Reads lie.zip when called, so that archive must be written before the call at the end of the
    // test.
    auto lying = [&] {
        // The entry's stated size, in its header and in the directory, made 100.
        std::string data = AtomicFile::Read(work / "lie.zip").value();
        // The two signatures mark an entry's own header and its record in the directory; the
        // offsets lead to the unpacked size in each.
        for (const auto& [signature, offset] : {std::pair{std::string("PK\x03\x04", 4), 22},
                                                std::pair{std::string("PK\x01\x02", 4), 24}}) {
            const size_t at = data.find(signature);
            EXPECT_NE(at, std::string::npos);
            // The size is four bytes, lowest first, so 100 followed by three zeros reads as 100.
            data[at + offset] = 100;
            for (int b = 1; b < 4; ++b) data[at + offset + b] = 0;
        }
        return data;
    };
    ASSERT_TRUE(Zip::Write(work / "lie.zip", {{"1/big.bin", bytes}}));
    struct Case {
        const char* what;
        std::vector<Zip::Entry> entries;
        // Part of the expected message; empty means that the extraction must succeed.
        std::string reason;
    };
    // The last case holds exactly 4096 bytes, which shows that the limit itself is still allowed.
    const Case cases[] = {
        {"four entries",
         {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}},
         "4 entries, more than the 3"},
        {"more bytes than allowed", {{"1/big.bin", bytes}}, "unpacks to more than the 4096 bytes"},
        {"just enough", {{"a", std::string(4096, 'a')}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Zip::Write(work / "a.zip", c.entries));
        const Zip::Result result = Zip::ExtractAll(work / "a.zip", target, limits);
        if (c.reason.empty()) {
            EXPECT_TRUE(result.status) << result.status.Message();
            // Removes what the successful case wrote, so the target is back in the state that
            // ExpectTargetUntouched compares with.
            std::filesystem::remove(target / "a");
            continue;
        }
        EXPECT_FALSE(result.status);
        EXPECT_NE(result.status.Message().find(c.reason), std::string::npos)
            << result.status.Message();
        ExpectTargetUntouched();
    }
    // The entry claims 100 bytes, within the limit, but unpacks to 65536, so the bytes really
    // produced must be counted too.
    const Zip::Result lie = Zip::ExtractAllFromMemory(lying(), "lie.zip", target, limits);
    EXPECT_FALSE(lie.status);
    ExpectTargetUntouched();
}

}  // namespace
}  // namespace twinsight
