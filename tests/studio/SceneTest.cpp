// What the pictures are made of: twelve themes of their own, over eighty
// kinds of object, dense compositions on three depths, every kind of change
// recorded with its salience, and settings that name only what exists.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "ArchiveReader.h"
#include "ContentBuilder.h"
#include "DifferenceMaker.h"
#include "LevelData.h"
#include "SceneComposer.h"
#include "StudioFixture.h"
#include "platform/services/VisualSearch.h"

namespace twinsight::studio {
namespace {

// Themes and kinds are made by casting 0 to count - 1, so both enums must be numbered without
// gaps. The sets collect what turned up, and comparing their sizes with the counts shows what is
// missing or repeated.
TEST(Scenes, TwelveThemesAndOverEightyKindsThatNameThemselves) {
    ASSERT_GE(kThemeCount, 12);
    std::set<Kind> used;
    std::set<std::string> themeNames;
    for (int t = 0; t < kThemeCount; ++t) {
        const Theme theme = static_cast<Theme>(t);
        // The lookup gives an optional, so a name that is not found compares unequal and fails the
        // check here instead of throwing.
        EXPECT_EQ(ThemeByName(ThemeName(theme)), theme);
        themeNames.insert(ThemeName(theme));
        auto kinds = SceneComposer::KindsOf(theme);
        EXPECT_GE(kinds.size(), 8u) << ThemeName(theme);
        used.insert(kinds.begin(), kinds.end());
    }
    // A set drops repeats, so this size is reached only when no two themes share a name.
    EXPECT_EQ(themeNames.size(), static_cast<size_t>(kThemeCount));
    EXPECT_GE(kKindCount, 80);
    // Every kind is in some theme's pictures and reads back from its name.
    EXPECT_EQ(used.size(), static_cast<size_t>(kKindCount));
    std::set<std::string> kindNames;
    for (int k = 0; k < kKindCount; ++k) {
        const Kind kind = static_cast<Kind>(k);
        EXPECT_EQ(KindByName(KindName(kind)), kind);
        kindNames.insert(KindName(kind));
    }
    EXPECT_EQ(kindNames.size(), static_cast<size_t>(kKindCount));
    EXPECT_FALSE(ThemeByName("volcano").has_value());
    EXPECT_FALSE(KindByName("unicorn").has_value());
}

TEST(Scenes, DenseCompositionsOnThreeDepthsWithOverlap) {
    for (int t = 0; t < kThemeCount; ++t) {
        SCOPED_TRACE(ThemeName(static_cast<Theme>(t)));
        // Each theme gets a generator of its own from fixed numbers, so its scene does not depend
        // on the themes composed before it.
        Rng rng = Rng::For(3, {static_cast<uint64_t>(t)});
        Scene scene = SceneComposer::Compose(static_cast<Theme>(t), false, 1024, 768, rng);
        EXPECT_GE(scene.objects.size(), 60u);
        EXPECT_LE(scene.objects.size(), 120u);
        std::set<int> depths;
        int overlapping = 0;
        for (size_t i = 0; i < scene.objects.size(); ++i) {
            depths.insert(scene.objects[i].depth);
            // Starting at i + 1 counts each pair once and never pairs an object with itself. The
            // bool adds 0 or 1, and the bounds are compared, not the painted shapes.
            for (size_t j = i + 1; j < scene.objects.size(); ++j)
                overlapping += scene.objects[i].Bounds().Intersects(scene.objects[j].Bounds());
        }
        EXPECT_EQ(depths.size(), 3u);
        EXPECT_GE(overlapping, 20) << "objects stand in front of each other";
    }
}

// Every difference of a build carries its kind and a salience above the
// floor, its difficulty follows from that salience, and the build uses
// every kind of change.
TEST(Scenes, DifferencesRecordTheirKindAndSalience) {
    // The kinds are gathered in two stages, first from the archives of the build and then from
    // freshly made pairs, and are compared with the known set only at the end.
    std::set<std::string> kinds, themes;
    const std::set<std::string> known = {"recolour", "detail colour", "remove", "add",
                                         "resize",   "move",          "mirror", "detail"};
    for (auto& entry :
         std::filesystem::recursive_directory_iterator(testing::SmallBuild() / "storage")) {
        if (entry.path().extension() != ".zip" ||
            entry.path().string().find("levels_1") == std::string::npos)
            continue;
        ArchiveReader zip;
        std::string error;
        ASSERT_TRUE(zip.Open(entry.path(), error)) << error;
        for (const std::string& name : zip.Names()) {
            if (name.find("data.json") == std::string::npos) continue;
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(zip.Read(name, bytes, error)) << error;
            auto data = LevelData::Parse(std::string(bytes.begin(), bytes.end()), error);
            ASSERT_TRUE(data.has_value()) << name << ": " << error;
            themes.insert(data->theme);
            for (const Zone& z : data->zones) {
                EXPECT_TRUE(known.count(z.kind)) << name << ": " << z.kind;
                kinds.insert(z.kind);
                // This has to stop the test, since the next two checks dereference the optional.
                ASSERT_TRUE(z.salience.has_value()) << name;
                EXPECT_GE(z.salience->score, VisualSearch::kFloorScore) << name;
                EXPECT_EQ(z.difficulty, VisualSearch::Difficulty(z.salience->score)) << name;
            }
        }
    }
    // Also fails when the filter above matched no archive, in which case none of the checks inside
    // the loop would have run.
    EXPECT_GE(themes.size(), 6u);
    // The small build is only a few levels; the maker's own pairs show the rest.
    for (int t = 0; t < kThemeCount && kinds.size() < known.size(); ++t)
        for (uint64_t i = 0; i < 6 && kinds.size() < known.size(); ++i) {
            // At most six scenes per theme are tried, and both loops end as soon as eight kinds
            // are gathered. The theme and the try number together key the generator, so each try
            // differs.
            Rng rng = Rng::For(5, {static_cast<uint64_t>(t), i});
            Scene scene = SceneComposer::Compose(static_cast<Theme>(t), false, 1024, 768, rng);
            // The maker may give no pair for a scene; that try is passed over and the next one
            // follows.
            if (auto pair = DifferenceMaker::Make(scene, 7, 0.5, rng))
                for (const Zone& z : pair->zones) kinds.insert(z.kind);
        }
    // The loops stop on the number of kinds alone. Comparing the sets themselves also catches an
    // unknown kind that took the place of a known one.
    EXPECT_EQ(kinds, known);
}

TEST(Scenes, SettingsNameOnlyThemesAndKindsThatExist) {
    twinsight::testing::TempDir dir;
    // Every call overwrites the same file, so a returned path holds only the latest settings. The
    // temporary stream closes at the end of its statement, so the text is on disk before the path
    // is used. The argument is pasted in unquoted and must be valid JSON itself.
    auto settings = [&](const std::string& studio) {
        auto file = dir / "settings.json";
        std::ofstream(file) << "{\"reservedOpponentUuid\": \"" << testing::kReservedUuid
                            << "\", \"studio\": " << studio << "}";
        return file;
    };
    struct Case {
        std::string studio, error;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"themes": ["reef", "volcano"]})", R"(names "volcano", which is no theme)"},
             {R"({"withoutKinds": ["cat", "unicorn"]})", R"(names "unicorn", which is no kind)"},
             {R"({"themes": "reef"})", "must be a list of theme names"},
             {R"({"themes": []})", "lists no theme"},
             {R"([1])", "\"studio\" must be an object"}}) {
        SCOPED_TRACE(c.studio);
        std::string error;
        EXPECT_FALSE(ContentBuilder::Pictures(settings(c.studio), error).has_value());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // A build with such settings stops with the same message.
        BuildOptions options;
        options.out = dir / "content";
        options.settings = settings(c.studio);
        // A range of a single game keeps the work small should the settings be accepted after all.
        options.firstGame = options.lastGame = 0;
        BuildStats stats;
        std::string buildError;
        EXPECT_FALSE(ContentBuilder::Build(options, stats, buildError));
        EXPECT_NE(buildError.find(c.error), std::string::npos) << buildError;
    }
    std::string error;
    auto chosen = ContentBuilder::Pictures(
        settings(R"({"themes": ["toy room", "reef"], "withoutKinds": ["cat"]})"), error);
    ASSERT_TRUE(chosen.has_value()) << error;
    // Vectors compare in order, so the themes must come back in the order the settings list them,
    // not in that of the enum.
    EXPECT_EQ(chosen->themes, (std::vector<Theme>{Theme::ToyRoom, Theme::Reef}));
    EXPECT_EQ(chosen->without, std::vector<Kind>{Kind::Cat});
}

}  // namespace
}  // namespace twinsight::studio
