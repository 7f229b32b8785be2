// The same seed gives the same bytes, whatever the number of threads.
#include <gtest/gtest.h>

#include "StudioFixture.h"

namespace twinsight::studio {
namespace {

// Builds content into temporary folders and compares whole trees byte by byte to show what a build
// depends on and what it leaves on disk. BuildInto() makes the builds that should succeed and
// Snapshot() turns each result into a map that can be compared. The tests that expect a failure
// call ContentBuilder::Build() directly, because BuildInto() would report the error as a test
// failure.
TEST(ContentDeterminism, SameSeedSameBytesAnyThreadCount) {
    twinsight::testing::TempDir dir;
    testing::BuildInto(dir / "one", 0, 1, 7, 1);
    testing::BuildInto(dir / "many", 0, 1, 7, 4);
    auto a = testing::Snapshot(dir / "one");
    auto b = testing::Snapshot(dir / "many");
    // A floor on the number of files keeps two nearly empty builds from passing as equal.
    ASSERT_GT(a.size(), 50u);
    // Equal counts, together with finding each name of the first build in the second, prove that
    // both hold the same set of files.
    ASSERT_EQ(a.size(), b.size());
    for (auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        EXPECT_TRUE(bytes == b[name]) << name << " differs";
    }
}

TEST(ContentDeterminism, AnotherSeedPaintsOtherLevels) {
    twinsight::testing::TempDir dir;
    testing::BuildInto(dir / "seven", 0, 0, 7, 2);
    testing::BuildInto(dir / "eight", 0, 0, 8, 2);
    auto a = testing::Snapshot(dir / "seven");
    auto b = testing::Snapshot(dir / "eight");
    const std::string archive = "storage/levels_1/default/level_00000/set_0/day_1.zip";
    // Both names must exist before the comparison, since operator[] on a map would add an empty
    // entry for a missing one.
    ASSERT_TRUE(a.count(archive) && b.count(archive));
    EXPECT_FALSE(a[archive] == b[archive]);
    // The catalogue and the configuration do not depend on the seed.
    EXPECT_TRUE(a["db/config.json"] == b["db/config.json"]);
}

TEST(ContentDeterminism, RebuildReplacesOnlyStudioOutput) {
    twinsight::testing::TempDir dir;
    testing::BuildInto(dir / "content", 0, 0, 1, 2);
    testing::BuildInto(dir / "content", 0, 0, 1, 2);  // over its own output: fine
    EXPECT_TRUE(std::filesystem::exists(dir / "content" / "db" / "config.json"));
    // The staging folder sits beside the output under the same name plus ".staging", and must be
    // gone after a successful build.
    EXPECT_FALSE(std::filesystem::exists(dir / "content.staging"));

    // A folder the studio did not make is never replaced.
    testing::WriteBytes(dir / "precious" / "notes.txt", {'h', 'i'});
    BuildOptions options;
    options.out = dir / "precious";
    // The settings are valid and lie outside the precious folder, so the refusal can only concern
    // the output folder.
    options.settings = testing::WriteSettings(dir / "s");
    options.lastGame = 0;
    BuildStats stats;
    std::string error;
    EXPECT_FALSE(ContentBuilder::Build(options, stats, error));
    EXPECT_NE(error.find("not a content folder"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::exists(dir / "precious" / "notes.txt"));
}

TEST(ContentDeterminism, BuildErrorsLeaveNothingBehind) {
    twinsight::testing::TempDir dir;
    // This is valid JSON without the required key, so the build gets past parsing and must name
    // the key it lacks.
    testing::WriteBytes(dir / "settings.json", {'{', '}'});
    BuildOptions options;
    options.out = dir / "content";
    options.settings = dir / "settings.json";
    BuildStats stats;
    std::string error;
    EXPECT_FALSE(ContentBuilder::Build(options, stats, error));
    EXPECT_NE(error.find("reservedOpponentUuid"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "content"));

    // A range with no game fails the same way and leaves no staging folder.
    options.settings = testing::WriteSettings(dir / "good");
    options.firstGame = 100;
    options.lastGame = 200;
    EXPECT_FALSE(ContentBuilder::Build(options, stats, error));
    EXPECT_NE(error.find("selects no game"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "content"));
    EXPECT_FALSE(std::filesystem::exists(dir / "content.staging"));
}

}  // namespace
}  // namespace twinsight::studio
