/*
 * Checks where AppPaths puts its files and how the device id is made, kept and replaced. The root
 * is process-wide state, so the fixture points it into a temporary folder and resets it after each
 * test. The last test stands outside the fixture because it asks for the default root, which comes
 * from the environment.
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
    void SetUp() override { AppPaths::SetRoot(dir.path() / "root"); }
    // An empty path drops the override, so later tests do not use a folder that is about to be
    // deleted.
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
    // The getters above have already been called, and it is those calls that create the folders,
    // so this check has to come last.
    for (const char* folder : {"data", "cloud", "logs"})
        EXPECT_TRUE(std::filesystem::is_directory(root / folder));
}

TEST_F(AppPathsTest, DeviceIdIsMadeOnceAndKeptAcrossRuns) {
    const std::string first = AppPaths::DeviceId();
    EXPECT_EQ(first.size(), 32u);
    AppPaths::SetRoot(dir.path() / "root");  // a new run: the cache is gone, the file stays
    EXPECT_EQ(AppPaths::DeviceId(), first);

    // Another root has no id file yet, so a new id is made there.
    AppPaths::SetRoot(dir.path() / "other");
    EXPECT_NE(AppPaths::DeviceId(), first);
}

TEST_F(AppPathsTest, DamagedDeviceIdFileIsReplaced) {
    // The text has 16 characters instead of 32 and looks like a path; it must be neither returned
    // nor left in the file. The new id is written back with a line feed.
    ASSERT_TRUE(AtomicFile::Write(AppPaths::DeviceIdFile(), "../../etc/passwd"));
    const std::string id = AppPaths::DeviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(AtomicFile::Read(AppPaths::DeviceIdFile()).value_or(""), id + "\n");
}

TEST(AppPathsDefault, FollowsXdgDataHomeThenHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards savedXdg only tells
    // whether the variable was set, so that it can be restored or removed.
    const std::string xdg = savedXdg ? savedXdg : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(AppPaths::DefaultRoot(), std::filesystem::path("/tmp/xdg-test/twinsight"));
    // The XDG rules accept absolute paths only, so a relative one falls back to the folder below
    // HOME.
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
