// The validator against our own output and against hand-broken levels.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "ArchiveReader.h"
#include "JpegCodec.h"
#include "LevelValidator.h"
#include "Picture.h"
#include "StudioFixture.h"

namespace twinsight::studio {
namespace {

using testing::ReadBytes;
using testing::ReadText;
using testing::SmallBuild;
using testing::WriteBytes;

// Builds the path only and does not look whether the file exists. The game is padded to five
// digits: Archive(1, 0, "day_1") ends in level_00001/set_0/day_1.zip.
std::filesystem::path Archive(int game, int set, const std::string& version) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "level_%05d", game);
    return SmallBuild() / "storage" / "levels_1" / "default" / buf /
           ("set_" + std::to_string(set)) / (version + ".zip");
}

// Looks for a part of a message in each problem, so a report may hold further problems and still
// match.
bool Mentions(const CheckReport& r, const std::string& text) {
    for (auto& p : r.problems)
        if (p.find(text) != std::string::npos) return true;
    return false;
}

// Joins the problems one to a line, for the output of a failed check; empty when there are none.
std::string All(const CheckReport& r) {
    std::string s;
    for (auto& p : r.problems) s += p + "\n";
    return s;
}

TEST(LevelValidator, PassesEveryGeneratedLevelAgainstTheCatalogue) {
    CheckReport report = LevelValidator::CheckPath(SmallBuild(), std::nullopt);
    EXPECT_TRUE(report.Ok()) << All(report);
    // Games 0-2: the tutorial's two levels plus games 1 and 2, two sets each.
    EXPECT_GE(report.levels, 8);
}

TEST(LevelValidator, ChecksASingleArchiveWithTheExpectedCount) {
    CheckReport ok = LevelValidator::CheckPath(Archive(0, 0, "day_1"), 3);
    EXPECT_TRUE(ok.Ok()) << All(ok);
    EXPECT_EQ(ok.levels, 2);
    // The same archive just passed with 3, so only the expected count can cause this problem.
    CheckReport wrong = LevelValidator::CheckPath(Archive(0, 0, "day_1"), 4);
    EXPECT_TRUE(
        Mentions(wrong, "wrong zone count: data.json lists 3 zones, the level has 4 differences"))
        << All(wrong);
}

// One level of the small build, extracted into a folder of its own, which
// each case breaks in its own way.
class BrokenLevel : public ::testing::Test {
  public:
    // gtest runs this before each test, and the breakage loop calls it again for every case. It
    // rewrites all three files and data_, which undoes whatever the previous case changed or
    // removed. The archive's inner folders are dropped, so dir_ itself is the level folder handed
    // to the validator.
    void SetUp() override {
        ArchiveReader zip;
        std::string error;
        ASSERT_TRUE(zip.Open(Archive(1, 0, "day_1"), error)) << error;
        for (auto name : {"1.jpg", "2.jpg", "data.json"}) {
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(zip.Read(std::string("day_1/round_1/1/") + name, bytes, error)) << error;
            WriteBytes(dir_ / name, bytes);
        }
        data_ = nlohmann::json::parse(ReadText(dir_ / "data.json"));
        // The cases below reach for the zones at index 1 and 2, so fewer than three would break
        // them.
        ASSERT_GE(data_["differences"].size(), 3u);
    }
    // The validator reads the files, so a change to data_ counts only once it is written here.
    void SaveData() { WriteBytes(dir_ / "data.json", ToBytes(data_.dump(2))); }
    static std::vector<uint8_t> ToBytes(const std::string& s) { return {s.begin(), s.end()}; }

    // A spot of the picture farthest from every zone, where nothing differs.
    nlohmann::json EmptySpot() const {
        // Starting below zero makes the first grid point win at once, even if it lies inside a
        // zone.
        double best = -1, bx = 0, by = 0;
        for (double x = 0.05; x < 1; x += 0.05)
            for (double y = 0.05; y < 1; y += 0.05) {
                // Larger than any distance within the unit square (about 1.41), so the first zone
                // always replaces it.
                double nearest = 10;
                for (auto& d : data_["differences"]) {
                    // The distance to the zone's edge, not its centre, and 0 within its span. For
                    // a zone at 0.5 of width 0.1, x = 0.8 gives 0.3 - 0.05 = 0.25.
                    double dx = std::max(0.0, std::abs(x - d["position"]["x"].get<double>()) -
                                                  d["size"]["width"].get<double>() / 2);
                    double dy = std::max(0.0, std::abs(y - d["position"]["y"].get<double>()) -
                                                  d["size"]["height"].get<double>() / 2);
                    nearest = std::min(nearest, std::hypot(dx, dy));
                }
                // Being strict, this keeps the first of several equally distant spots.
                if (nearest > best) {
                    best = nearest;
                    bx = x;
                    by = y;
                }
            }
        return {{"x", bx}, {"y", by}};
    }

    twinsight::testing::TempDir dir_;
    nlohmann::json data_;
};

// The baseline for the cases below: a level that failed before it was touched would make their
// failures meaningless.
TEST_F(BrokenLevel, TheUntouchedLevelPasses) {
    CheckReport r = LevelValidator::CheckPath(dir_.path(), std::nullopt);
    EXPECT_TRUE(r.Ok()) << All(r);
}

TEST_F(BrokenLevel, EachBreakageIsReportedClearly) {
    struct Case {
        const char* name;
        std::function<void(BrokenLevel&)> breakIt;
        std::vector<std::string> expected;
        // Passed to CheckPath as the expected number of differences. Only the catalogue case sets
        // it, with 99 against an otherwise untouched level.
        std::optional<int> dif;
    };
    const std::vector<Case> cases = {
        {"zone moved off its change",
         [](BrokenLevel& t) {
             // The spot is found while zone 0 still lies on its change, so it keeps away from that
             // change too. One move gives both kinds of problem: a zone with nothing under it and
             // a change left uncovered.
             t.data_["differences"][0]["position"] = t.EmptySpot();
             t.data_["differences"][0]["size"] = {{"width", 0.04}, {"height", 0.05}};
             t.SaveData();
         },
         {"zone 0 at position", "has no difference under it", "a difference outside every zone"},
         std::nullopt},
        {"change without a zone",
         [](BrokenLevel& t) {
             // Taking the last zone leaves the ids of the others running from 0 without a gap, so
             // the uncovered change is what gets reported.
             t.data_["differences"].erase(t.data_["differences"].size() - 1);
             t.SaveData();
         },
         {"a difference outside every zone"},
         std::nullopt},
        {"zone count against the catalogue",
         [](BrokenLevel& t) { (void)t; },
         {"wrong zone count"},
         99},
        {"truncated JPEG",
         [](BrokenLevel& t) {
             // The first half still begins like a JPEG, so the damage shows only while decoding,
             // unlike the next case.
             auto bytes = ReadBytes(t.dir_ / "2.jpg");
             bytes.resize(bytes.size() / 2);
             WriteBytes(t.dir_ / "2.jpg", bytes);
         },
         {"2.jpg: truncated or damaged JPEG"},
         std::nullopt},
        {"not a JPEG at all",
         [](BrokenLevel& t) { WriteBytes(t.dir_ / "1.jpg", ToBytes("hello")); },
         {"1.jpg:"},
         std::nullopt},
        {"data.json missing a key",
         [](BrokenLevel& t) {
             t.data_["differences"][1].erase("size");
             t.SaveData();
         },
         {"differences[1]: missing key \"size\""},
         std::nullopt},
        {"data.json without differences",
         [](BrokenLevel& t) {
             t.data_.erase("differences");
             t.SaveData();
         },
         {"missing key \"differences\""},
         std::nullopt},
        {"data.json that does not parse",
         [](BrokenLevel& t) { WriteBytes(t.dir_ / "data.json", ToBytes("{\"differences\": [")); },
         {"does not parse"},
         std::nullopt},
        {"duplicate zone ids",
         [](BrokenLevel& t) {
             t.data_["differences"][1]["id"] = 0;
             t.SaveData();
         },
         {"zone ids are not 0 to"},
         std::nullopt},
        {"pictures of different sizes",
         [](BrokenLevel& t) {
             // A complete JPEG of another size, so decoding succeeds and the comparison of sizes
             // is what fails.
             Picture small(640, 480);
             WriteBytes(t.dir_ / "2.jpg", JpegCodec::Encode(small, 80));
         },
         {"the pictures differ in size: 1.jpg is 1024x768, 2.jpg is 640x480"},
         std::nullopt},
        {"missing picture",
         [](BrokenLevel& t) { std::filesystem::remove(t.dir_ / "1.jpg"); },
         {"missing or unreadable 1.jpg"},
         std::nullopt},
        {"zones on top of each other",
         [](BrokenLevel& t) {
             // Only the centre is copied. Two zones with the same centre overlap whatever their
             // sizes are.
             t.data_["differences"][1]["position"] = t.data_["differences"][0]["position"];
             t.SaveData();
         },
         {"zones 0 and 1 overlap"},
         std::nullopt},
        {"a zone over the picture's edge",
         [](BrokenLevel& t) {
             // With the centre at 0.99, any zone wider than 0.02 reaches past 1.
             t.data_["differences"][2]["position"]["x"] = 0.99;
             t.SaveData();
         },
         {"zone 2 at position (0.990", "leaves the picture"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();  // a fresh copy of the level for every case
        c.breakIt(*this);
        CheckReport r = LevelValidator::CheckPath(dir_.path(), c.dif);
        EXPECT_FALSE(r.Ok());
        for (auto& e : c.expected)
            EXPECT_TRUE(Mentions(r, e)) << "expected \"" << e << "\" in:\n" << All(r);
        // Holds for all the problems reported, including those the case did not ask for.
        for (auto& p : r.problems)
            EXPECT_NE(p.find(dir_.path().string()), std::string::npos) << "names the level: " << p;
    }
}

// A level painted for the case: a busy striped top half, a bare bottom
// half, and one tiny faint change in the stripes with its zone.
TEST(LevelValidator, RefusesAFaintDifferenceAndABareArea) {
    twinsight::testing::TempDir dir;
    Picture first(1024, 768), second(1024, 768);
    // Both pictures get the same background and stripes, so the small square is all that differs
    // before encoding.
    for (Picture* p : {&first, &second}) {
        auto cr = p->Context();
        cairo_set_source_rgb(cr.get(), 0.5, 0.6, 0.7);
        cairo_paint(cr.get());
        // Stripes 4 pixels wide every 8 pixels, down to y = 384, fill the top half with edges and
        // leave the bottom half plain.
        for (int x = 0; x < 1024; x += 8) {
            cairo_rectangle(cr.get(), x, 0, 4, 384);
            cairo_set_source_rgb(cr.get(), 0.2, 0.3, 0.4);
            cairo_fill(cr.get());
        }
        if (p == &second) {
            // The square spans x 500 to 505: the gap after the stripe at 496 and the first column
            // of the one at 504.
            cairo_rectangle(cr.get(), 500, 200, 5, 5);
            cairo_set_source_rgb(cr.get(), 0.75, 0.45, 0.4);
            cairo_fill(cr.get());
        }
        // Cairo may hold back drawing, so it is flushed before the encoder reads the pixels.
        cairo_surface_flush(p->Surface());
    }
    WriteBytes(dir / "1.jpg", JpegCodec::Encode(first, 95));
    WriteBytes(dir / "2.jpg", JpegCodec::Encode(second, 95));
    Zone zone;
    // The square's centre as a fraction of the picture, with y counted from the bottom: 502.5 /
    // 1024 = 0.491 and 1 - 202.5 / 768 = 0.736, the numbers the message below must show.
    zone.x = 502.5 / 1024;
    zone.y = 1.0 - 202.5 / 768;
    zone.width = 24.0 / 1024;
    zone.height = 24.0 / 768;
    std::string text = "{\"id\": 0, \"differences\": [" + zone.ToJson().dump() + "]}";
    WriteBytes(dir / "data.json", {text.begin(), text.end()});
    CheckReport r = LevelValidator::CheckPath(dir.path(), std::nullopt);
    EXPECT_TRUE(Mentions(r, "zone 0 at position (0.491, 0.736) is too small and faint to find"))
        << All(r);
    // Cells are 256 x 192 pixels, so the bare half covers two full rows of them.
    EXPECT_TRUE(Mentions(r, "a large empty area: cell (0, 3) of the 4 x 4 grid holds 0.0 % edges"))
        << All(r);
    // Stops the test before the element is read if the report lists no difference.
    ASSERT_EQ(r.differences.size(), 1u);
    EXPECT_LT(r.differences[0].salience.score, Salience::kFloor);
    // The stripes around the square count as clutter, which helps to hide it.
    EXPECT_GT(r.differences[0].salience.clutter, 0.2);
}

TEST(LevelValidator, ReportsPathsThatHoldNoLevel) {
    twinsight::testing::TempDir empty;
    EXPECT_TRUE(Mentions(LevelValidator::CheckPath(empty.path(), std::nullopt), "no level"));
    EXPECT_TRUE(Mentions(LevelValidator::CheckPath(empty / "absent", std::nullopt),
                         "no such file or folder"));
    // Begins like a zip entry but ends after six bytes, so the path exists and opening the archive
    // is what fails.
    WriteBytes(empty / "broken.zip", {'P', 'K', 3, 4, 0, 0});
    EXPECT_TRUE(Mentions(LevelValidator::CheckPath(empty / "broken.zip", std::nullopt),
                         "cannot open archive"));
}

}  // namespace
}  // namespace twinsight::studio
