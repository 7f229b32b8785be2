/*
 * Checks where the program keeps its data on disk and how its device id survives restarts and
 * damage. The path root is state shared by the whole process, so the fixture points it into a
 * temporary folder and clears it afterwards. Calling SetRoot again with the same folder plays a
 * restart: what was cached is dropped and the id has to come from the file. The last test leaves
 * the fixture aside and works on environment variables, which it puts back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/services/AppPaths.h"
#include "platform/services/AtomicFile.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

class AppPathsTest : public ::testing::Test {
  protected:
    // The folder "root" is not made here, so the code under test has to create it.
    void SetUp() override { AppPaths::SetRoot(dir.path() / "root"); }
    void TearDown() override { AppPaths::SetRoot({}); }
    testing::TempDir dir;
};

TEST_F(AppPathsTest, LayoutBelowTheRootIsCreatedOnUse) {
    const auto root = dir.path() / "root";
    EXPECT_EQ(AppPaths::Root(), root);
    EXPECT_EQ(AppPaths::DataFolder(), root / "data");
    EXPECT_EQ(AppPaths::CloudStore(), root / "cloud");
    EXPECT_EQ(AppPaths::LogsFolder(), root / "logs");
    EXPECT_EQ(AppPaths::PrefsFile(), root / "prefs.json");
    EXPECT_EQ(AppPaths::DeviceIdFile(), root / "device-id");
    // Checked after the getters above have run, because the folders appear only when they are
    // asked for.
    for (const char* folder : {"data", "cloud", "logs"})
        EXPECT_TRUE(std::filesystem::is_directory(root / folder));
}

TEST_F(AppPathsTest, DeviceIdIsMadeOnceAndKeptAcrossRuns) {
    const std::string first = AppPaths::DeviceId();
    EXPECT_EQ(first.size(), 32u);
    AppPaths::SetRoot(dir.path() / "root");  // a new run: the cache is gone, the file stays
    EXPECT_EQ(AppPaths::DeviceId(), first);

    // A root without an id file gets an id of its own, so two roots on one machine differ.
    AppPaths::SetRoot(dir.path() / "other");
    EXPECT_NE(AppPaths::DeviceId(), first);
}

TEST_F(AppPathsTest, DamagedDeviceIdFileIsReplaced) {
    ASSERT_TRUE(AtomicFile::Write(AppPaths::DeviceIdFile(), "../../etc/passwd"));
    const std::string id = AppPaths::DeviceId();
    EXPECT_EQ(id.size(), 32u);
    // The file is rewritten in its normal form: the 32 characters and one line end.
    EXPECT_EQ(AtomicFile::Read(AppPaths::DeviceIdFile()).value_or(""), id + "\n");
}

// A damaged device id file keeps the id it still holds; one that holds
// none is set aside, never overwritten, and the id a kept session names can
// take the new one's place. A readable file's id always stands.
TEST_F(AppPathsTest, DamagedDeviceIdKeepsWhatItHoldsOrIsSetAsideAndRecovered) {
    const std::string id = "0123456789abcdef0123456789abcdef";
    const std::string other = "fedcba9876543210fedcba9876543210";
    struct Case {
        const char* what;
        std::string content;  // "/" makes a folder
        bool keepsTheId;
    };
    using namespace std::string_literals;
    // The s suffix keeps the three NUL bytes, which a plain literal would lose when appended. The
    // capitals must come back as the lower-case id, while 20 of 32 digits do not count as an id.
    const Case cases[] = {
        {"padded with NUL bytes", id + "\0\0\0"s, true},
        {"in capitals", "0123456789ABCDEF0123456789ABCDEF\n", true},
        {"with a line before it", "device\n" + id + "\n", true},
        {"garbage", "../../etc/passwd", false},
        {"cut short", id.substr(0, 20), false},
        {"a folder", "/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A root for each case, so a device-id.bad left by one cannot satisfy or spoil the next.
        testing::TempDir root;
        AppPaths::SetRoot(root.path());
        const auto here = AppPaths::DeviceIdFile();
        if (c.content == "/")
            std::filesystem::create_directories(here / "inside");
        else
            ASSERT_TRUE(AtomicFile::Write(here, c.content));
        const std::string got = AppPaths::DeviceId();
        // Holds for kept and new ids alike: whatever DeviceId returns is also what the file now
        // says.
        EXPECT_EQ(AtomicFile::Read(here).value_or(""), got + "\n");
        if (c.keepsTheId) {
            EXPECT_EQ(got, id);
            EXPECT_FALSE(std::filesystem::exists(root / "device-id.bad"));
            EXPECT_FALSE(AppPaths::RecoverDeviceId(other, "a test")) << "the file's id stands";
            continue;
        }
        EXPECT_EQ(got.size(), 32u);
        EXPECT_TRUE(std::filesystem::exists(root / "device-id.bad"));
        // A folder cannot be read back as text, so for it only the existence of the set-aside copy
        // is checked.
        if (c.content != "/")
            EXPECT_EQ(AtomicFile::Read(root / "device-id.bad").value_or(""), c.content);
        // Recovery is accepted here because DeviceId has just made up a new id in place of the
        // damaged one.
        EXPECT_TRUE(AppPaths::RecoverDeviceId(other, "a test"));
        EXPECT_EQ(AppPaths::DeviceId(), other);
        EXPECT_EQ(AtomicFile::Read(here).value_or(""), other + "\n");
        AppPaths::SetRoot(root.path());  // the next start reads it back
        EXPECT_EQ(AppPaths::DeviceId(), other);
        // After the restart the recovered id was read from a good file, so it can no longer be
        // replaced.
        EXPECT_FALSE(AppPaths::RecoverDeviceId(id, "a test"));
    }
}

TEST(AppPathsDefault, FollowsXdgDataHomeThenHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // Copied before setenv runs, since the pointer from getenv may no longer be valid after it.
    // Later savedXdg is only compared with null.
    const std::string xdg = savedXdg ? savedXdg : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(AppPaths::DefaultRoot(), std::filesystem::path("/tmp/xdg-test/twinsight"));
    // A relative path does not count, so the default falls back to the folder below HOME.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(AppPaths::DefaultRoot(), std::filesystem::path(home) / ".local/share/twinsight");
    }
    if (savedXdg)
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace twinsight
