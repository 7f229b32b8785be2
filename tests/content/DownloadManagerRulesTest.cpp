/*
 * Checks the download manager's rules for names, paths and deletion, without any network. An image
 * reference has the form folder*file; the manager splits it and checks the parts before they
 * become a path below its data folder. The managers here are built with a null storage, so what is
 * tested has to finish on names and local files alone.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "content/DownloadManager.h"
#include "support/TempDir.h"

using namespace twinsight;
namespace fs = std::filesystem;

TEST(DownloadManagerRulesTest, GameNumbersAndReferences) {
    EXPECT_EQ(DownloadManager::FiveDigits(7), "00007");
    EXPECT_EQ(DownloadManager::FiveDigits(0), "00000");
    // Five digits is a minimum width: shorter numbers are padded with zeros, and longer ones are
    // kept whole instead of being cut.
    EXPECT_EQ(DownloadManager::FiveDigits(123456), "123456");
    EXPECT_EQ(DownloadManager::SplitReference("users_images/default*crocodile.jpg"),
              (std::pair<std::string, std::string>{"users_images/default", "crocodile.jpg"}));
    // Parts after a second star are dropped, while a text without a star gives no pair at all.
    EXPECT_EQ(DownloadManager::SplitReference("a*b*c"),
              (std::pair<std::string, std::string>{"a", "b"}));
    EXPECT_FALSE(DownloadManager::SplitReference("no_star.jpg"));

    struct Case {
        const char* path;
        bool safe;
    };
    // The check goes piece by piece: an empty piece, "." or ".." refuses the path wherever it
    // stands. That covers a leading, doubled or trailing slash, since each leaves an empty piece.
    // Backslashes are refused too, as they separate folders on Windows.
    for (const Case c : {Case{"users_images/default", true},
                         {"a", true},
                         {"", false},
                         {"/etc", false},
                         {"../up", false},
                         {"a/../b", false},
                         {"a//b", false},
                         {"a/./b", false},
                         {"a\\b", false},
                         {"a/b/", false},
                         {"..", false}}) {
        EXPECT_EQ(DownloadManager::IsSafeRelativePath(c.path), c.safe) << c.path;
    }
}

TEST(DownloadManagerRulesTest, DeleteImgKeepsDefaultAvatarsAndStaysInside) {
    twinsight::testing::TempDir dir;
    const fs::path data = dir / "data";
    fs::create_directories(data / "users_images" / "default");
    fs::create_directories(data / "users_images" / "custom");
    std::ofstream(data / "users_images" / "default" / "crocodile.jpg") << "x";
    std::ofstream(data / "users_images" / "custom" / "me.jpg") << "x";
    std::ofstream(dir / "outside.jpg") << "x";
    // The null storage is enough because deleting an image works on local files.
    DownloadManager manager(data, nullptr);
    manager.DeleteImg("users_images/default*crocodile.jpg");
    manager.DeleteImg("users_images/custom*me.jpg");
    // Deleting an image that is not there has to pass quietly, as do the two unusable references
    // below.
    manager.DeleteImg("users_images/custom*missing.jpg");
    // Joined to the data folder, this would name the file one level above it, which really exists
    // here. Its survival shows that the reference was refused, not that there was nothing to
    // delete.
    manager.DeleteImg("..*outside.jpg");
    manager.DeleteImg("no reference");
    EXPECT_TRUE(fs::exists(data / "users_images" / "default" / "crocodile.jpg"));
    EXPECT_FALSE(fs::exists(data / "users_images" / "custom" / "me.jpg"));
    EXPECT_TRUE(fs::exists(dir / "outside.jpg"));
}

TEST(DownloadManagerRulesTest, DeleteAllDataRemovesFoldersAndKeepsFiles) {
    twinsight::testing::TempDir dir;
    const fs::path data = dir / "data";
    fs::create_directories(data / "levels" / "00001" / "set_0");
    fs::create_directories(data / "users_images");
    std::ofstream(data / "levels" / "00001" / "set_0" / "v1.zip") << "x";
    std::ofstream(data / "keep.txt") << "x";
    // Whole folder trees below the data folder go, whatever they contain. A file lying directly in
    // it stays, and so does the data folder itself.
    DownloadManager(data, nullptr).DeleteAllData();
    EXPECT_FALSE(fs::exists(data / "levels"));
    EXPECT_FALSE(fs::exists(data / "users_images"));
    EXPECT_TRUE(fs::exists(data / "keep.txt"));
}

TEST(DownloadManagerRulesTest, BadNamesFailWithoutTouchingTheDisk) {
    twinsight::testing::TempDir dir;
    const fs::path data = dir / "data";
    DownloadManager manager(data, nullptr);
    std::vector<std::pair<bool, std::string>> results;
    auto record = [&](bool ok, const std::string& path) { results.emplace_back(ok, path); };
    // The five fail for different reasons: no star, a folder that climbs upwards, a file part that
    // climbs, a file part with a slash, and an empty folder part.
    for (const char* reference :
         {"crocodile.jpg", "../../x*y.jpg", "users_images*../y.jpg", "a*b/c.jpg", "*x.jpg"}) {
        manager.downloadImage(reference, record, nullptr);
    }
    // The version name becomes part of the archive's path, so a slash in it is refused just like
    // one in an image's file name.
    manager.downloadLevelZip(1, 0, "../../evil", record, nullptr);
    manager.downloadLevelZip(1, 0, "a/b", record, nullptr);
    // No frame is run before this check, so all seven callbacks must have come from inside the
    // calls themselves: five images and two archives. Failures are reported with an empty path.
    ASSERT_EQ(results.size(), 7u);
    for (const auto& [ok, path] : results) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(path, "");
    }
    EXPECT_FALSE(fs::exists(dir / "x"));
    // Refusal comes before any folder is made, so a bad request leaves no empty "levels" folder
    // behind.
    EXPECT_FALSE(fs::exists(data / "levels"));
}
