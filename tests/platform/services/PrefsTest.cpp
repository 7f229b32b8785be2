/*
 * Exercises the small key and value store kept in prefs.json, mostly by writing through one Prefs
 * object and reading through a second one on the same file, which shows that the values reached
 * the disk. Damaged content must be moved aside rather than lost, after which the store works
 * again from empty. The last test covers the shared instance, which depends on the root set in
 * AppPaths.
 */
#include <gtest/gtest.h>

#include "platform/services/AppPaths.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

TEST(Prefs, ValuesSurviveARestartAndKindsStaySeparate) {
    testing::TempDir dir;
    const auto file = dir / "prefs.json";
    {
        // The block ends the first store's life before the second opens the file, as a restart
        // would.
        Prefs prefs(file);
        prefs.SetInt("countOpenGameScene", 3);
        // The smallest 32-bit integer, written as a subtraction because 2147483648 alone does not
        // fit an int.
        prefs.SetInt("negative", -2147483647 - 1);
        prefs.SetString("lang", "Deutsch ü");
        prefs.SetString("empty", "");
        prefs.SetInt("gone", 1);
        prefs.DeleteKey("gone");
    }
    Prefs prefs(file);
    EXPECT_EQ(prefs.GetInt("countOpenGameScene"), 3);
    EXPECT_EQ(prefs.GetInt("negative"), -2147483647 - 1);
    EXPECT_EQ(prefs.GetString("lang"), "Deutsch ü");
    EXPECT_TRUE(prefs.HasKey("empty"));
    EXPECT_FALSE(prefs.HasKey("gone"));
    EXPECT_EQ(prefs.GetInt("lang", 7), 7);  // a text is not an integer
    EXPECT_EQ(prefs.GetString("countOpenGameScene", "d"), "d");
    EXPECT_EQ(prefs.GetInt("absent", -1), -1);
    prefs.DeleteAll();
    // Opened anew from the file, so the deletion must have been saved and not just made in memory.
    EXPECT_FALSE(Prefs(file).HasKey("lang"));
    // No temp file is left next to the store.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
}

TEST(Prefs, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    // In turn: an object cut short, valid JSON that is not an object, an empty file, and bytes
    // that are not UTF-8.
    for (const std::string content : {"{\"a\": 1", "[1, 2]", "", "\xff\xfe"}) {
        testing::TempDir dir;
        const auto file = dir / "prefs.json";
        ASSERT_TRUE(AtomicFile::Write(file, content));
        // Capturing has to start before the store is built, because the damage is found and logged
        // in the constructor.
        Log::Capture capture;
        Prefs prefs(file);
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_TRUE(capture.Contains("moved to prefs.json.bad")) << content;
        // The fallback "?" tells a missing copy from an empty one; with "" the empty case would
        // pass even if nothing had been set aside.
        EXPECT_EQ(AtomicFile::Read(dir / "prefs.json.bad").value_or("?"), content);
        prefs.SetInt("b", 2);
        EXPECT_EQ(Prefs(file).GetInt("b"), 2);
        EXPECT_EQ(AtomicFile::Read(dir / "prefs.json.bad").value_or("?"), content);
    }
}

TEST(Prefs, AFolderInPlaceOfTheFileIsSetAside) {
    testing::TempDir dir;
    const auto file = dir / "prefs.json";
    // The inner folder makes it a folder with content, which must move along as a whole.
    std::filesystem::create_directories(file / "inside");
    Log::Capture capture;
    Prefs prefs(file);
    EXPECT_TRUE(prefs.StartedAfterDamage());
    EXPECT_TRUE(capture.Contains("moved to prefs.json.bad"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "prefs.json.bad" / "inside"));
    prefs.SetInt("b", 2);
    EXPECT_EQ(Prefs(file).GetInt("b"), 2);
    // The flag describes one opening: the file written by SetInt is sound, so the next store does
    // not report damage.
    EXPECT_FALSE(Prefs(file).StartedAfterDamage());
}

TEST(Prefs, OutOfRangeNumbersAreNotIntegers) {
    testing::TempDir dir;
    // 4294967296 is 2 to the power of 32 and would become 0 if cut to 32 bits; 1.5 would become 1.
    // Both must give the caller's default instead.
    ASSERT_TRUE(
        AtomicFile::Write(dir / "prefs.json", R"({"big": 4294967296, "real": 1.5, "ok": 5})"));
    Prefs prefs(dir / "prefs.json");
    EXPECT_EQ(prefs.GetInt("big", -1), -1);
    EXPECT_EQ(prefs.GetInt("real", -1), -1);
    EXPECT_EQ(prefs.GetInt("ok", -1), 5);
}

TEST(Prefs, InstanceFollowsTheApplicationRoot) {
    testing::TempDir dir;
    AppPaths::SetRoot(dir / "one");
    Prefs::Instance().SetString("k", "one");
    AppPaths::SetRoot(dir / "two");
    // The instance must not carry values from the former root along; going back to the first root
    // finds them again.
    EXPECT_FALSE(Prefs::Instance().HasKey("k"));
    AppPaths::SetRoot(dir / "one");
    EXPECT_EQ(Prefs::Instance().GetString("k"), "one");
    AppPaths::SetRoot({});
}

}  // namespace
}  // namespace twinsight
