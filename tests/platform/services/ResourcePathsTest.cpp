/*
 * Checks how a resource name without folder root or extension becomes a file on disk. The fixture
 * lays out two roots, one committed and one generated, plus a file outside both, and the tests
 * look names up across them. Failed lookups give an empty path and a log line. The roots are
 * shared by the process, so TearDown resets them for the test at the end, which runs on the
 * default ones.
 */
#include <gtest/gtest.h>

#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"
#include "platform/services/ResourcePaths.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

class ResourcePathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // coin@2x exists in both roots with different extensions, to show which root wins.
        // secret.txt lies beside the roots, where no lookup may reach.
        for (const char* file :
             {"committed/Jsons/opponents.json", "committed/Sounds/click.wav",
              "committed/Images/ui/coin@2x.png", "generated/Images/ui/coin@2x.jpg",
              "generated/Sounds/music.ogg", "generated/Prefabs/shop/PopupShop/PopupShop.json",
              "committed/Jsons/plain", "secret.txt"})
            ASSERT_TRUE(AtomicFile::Write(dir / file, "x"));
        // The order is the priority: an earlier root is searched first.
        ResourcePaths::SetRoots({dir / "committed", dir / "generated"});
    }
    void TearDown() override { ResourcePaths::ResetRoots(); }
    testing::TempDir dir;
};

TEST_F(ResourcePathsTest, ResolvesAcrossRootsAndExtensions) {
    // A name may carry its extension or leave it out, and a file that has none is found by its
    // bare name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Jsons/opponents", "committed/Jsons/opponents.json"},
        {"Jsons/opponents.json", "committed/Jsons/opponents.json"},
        {"Sounds/click", "committed/Sounds/click.wav"},
        {"Images/ui/coin@2x", "committed/Images/ui/coin@2x.png"},  // the committed root wins
        {"Sounds/music", "generated/Sounds/music.ogg"},
        {"Prefabs/shop/PopupShop/PopupShop", "generated/Prefabs/shop/PopupShop/PopupShop.json"},
        {"Jsons/plain", "committed/Jsons/plain"},
    };
    for (const auto& [path, file] : cases)
        EXPECT_EQ(ResourcePaths::Resolve(path), dir / file) << path;
}

TEST_F(ResourcePathsTest, MissingAndEscapingPathsAreEmptyAndLoggedOnce) {
    Log::Capture capture;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ResourcePaths::Resolve("Sounds/none").empty());
        EXPECT_TRUE(ResourcePaths::Resolve("Images").empty());  // a folder is not a resource
        EXPECT_TRUE(ResourcePaths::Resolve("../secret.txt").empty());
        EXPECT_TRUE(ResourcePaths::Resolve((dir / "secret.txt").string()).empty());
    }
    // Three rounds of four failing lookups are 12 calls, yet each path is logged only the first
    // time.
    EXPECT_EQ(capture.Lines().size(), 4u);
    EXPECT_TRUE(capture.Contains("resources: Sounds/none not found"));
    EXPECT_TRUE(capture.Contains("resources: ../secret.txt refused"));
}

TEST(ResourcePathsDefault, FindsTheCommittedSettingsAndLocalization) {
    EXPECT_EQ(ResourcePaths::Resolve("settings").filename(), "settings.json");
    EXPECT_FALSE(ResourcePaths::Resolve("Localization/English").empty());
}

}  // namespace
}  // namespace twinsight
