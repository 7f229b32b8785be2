// Reading a level's data file: a JSON object in ASCII text is taken, and
// anything else is refused with an error that names the file and says why.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "content/LevelData.h"
#include "support/TempDir.h"

namespace twinsight::testing {
namespace {

TEST(LevelDataTest, TakesAnObjectAndRefusesWhatIsNotOne) {
    using namespace std::string_literals;
    const std::string zone =
        R"({"id": 0, "position": {"x": 0.5, "y": 0.5}, "size": {"width": 0.1, "height": 0.1}})";
    const std::string level = "{\"id\": 1, \"differences\": [" + zone + "]}";
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;  // how the error begins; empty when the file is taken
    };
    // The s suffix keeps the bytes after a NUL, where a plain literal would end. Offsets count
    // from 0: {"id": 1} is 9 characters long, so the NUL after it is at 9, and without the closing
    // brace it is at 8. NUL bytes at the very end are accepted as padding.
    const Case cases[] = {
        {"an object", level, ""},
        {"an object padded with NUL bytes", level + "\0\0"s, ""},
        {"text after a NUL byte", "{\"id\": 1}\0, \"differences\": []}"s,
         "text after a NUL byte at offset 9: "},
        {"a NUL byte inside the object", "{\"id\": 1\0}"s, "text after a NUL byte at offset 8: "},
        {"not ASCII", "{\"name\": \"\xc3\xa9t\xc3\xa9\"}", "not ASCII text: "},
        {"an array", "[1, 2]", "not a level data object: "},
        {"broken JSON", "{\"id\": ", "not a level data object: "},
        {"empty", "", "not a level data object: "},
    };
    TempDir dir;
    const auto file = dir.path() / "data.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file is emptied and rewritten for each case, and closed at the end of this
        // statement, before it is read.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        std::string error;
        const auto data = LevelData::Read(file, error);
        if (c.error.empty()) {
            // Fatal, because the next line dereferences the result.
            ASSERT_TRUE(data.has_value()) << error;
            EXPECT_EQ((*data)["id"], 1);
            EXPECT_EQ(error, "");
        } else {
            EXPECT_FALSE(data.has_value());
            // Compared whole: the reason comes first and the file's path ends the message.
            EXPECT_EQ(error, c.error + file.string());
        }
    }
    // A folder where the file belongs is no file, and nothing throws.
    std::filesystem::remove(file);
    // Creating a folder inside it makes data.json itself a folder, and not an empty one.
    std::filesystem::create_directories(file / "inside");
    std::string error;
    EXPECT_FALSE(LevelData::Read(file, error).has_value());
    // Only some error is asked for here, not a certain wording.
    EXPECT_NE(error, "");
}

// What a level may hold: one to 64 zones, ids below 64 and unique, values
// in range; anything else is refused with the reason (and no zone is made
// of it).
TEST(LevelDataTest, ZonesOutOfBoundsAreRefused) {
    // Builds the JSON text of one zone. Values are passed as text so that a case can also give a
    // wrong kind, such as a word for the id; extra follows the size and has to bring its own
    // leading comma.
    const auto zone = [](const std::string& id, const std::string& extra = "",
                         const std::string& x = "0.5", const std::string& width = "0.1") {
        return "{\"id\": " + id + ", \"position\": {\"x\": " + x + ", \"y\": 0.5}" +
               ", \"size\": {\"width\": " + width + ", \"height\": 0.1}" + extra + "}";
    };
    std::string sixtyFour;
    for (int i = 0; i < 64; ++i) sixtyFour += (i ? "," : "") + zone(std::to_string(i));
    // The last zone breaks two rules, one zone too many and an id of 64. The answer expected below
    // names the number of zones, so that check comes first.
    const std::string sixtyFive = sixtyFour + "," + zone("64");
    struct Case {
        const char* what;
        std::string differences;  // the array's inside
        std::string problem;      // "" when taken
    };
    // Messages number the zones from 0, so of two zones with the id 3 it is difference 1 that
    // repeats it. A width of exactly 1 is taken, even around a centre at 0.1 where the zone
    // reaches past the edge. A missing id is read as 0, but a missing size is refused like one out
    // of range.
    const Case cases[] = {
        {"64 zones", sixtyFour, ""},
        {"a missing id reads as 0",
         R"({"position": {"x": 0.1, "y": 0.9}, "size": {"width": 1, "height": 0.5}})", ""},
        {"no zone", "", "no difference listed"},
        {"65 zones", sixtyFive, "65 differences, more than the 64 a level may hold"},
        {"an id twice", zone("3") + "," + zone("3"), "difference 1 repeats the id 3"},
        {"an id of 64", zone("64"), "difference 0 has no id from 0 to 63"},
        {"a negative id", zone("-1"), "difference 0 has no id from 0 to 63"},
        {"a fractional id", zone("1.5"), "difference 0 has no id from 0 to 63"},
        {"an id in words", zone("\"one\""), "difference 0 has no id from 0 to 63"},
        {"a centre off the picture", zone("0", "", "1.5"),
         "difference 0: position x is not a fraction from 0 to 1"},
        {"no size", R"({"id": 0, "position": {"x": 0.5, "y": 0.5}})",
         "difference 0: size width is not a fraction above 0 up to 1"},
        {"a size above the picture", zone("0", "", "0.5", "2"),
         "difference 0: size width is not a fraction above 0 up to 1"},
        {"a huge rotation", zone("0", ", \"rotation\": 1e30"),
         "difference 0: \"rotation\" is not a number of half-turns from -2 to 2"},
        {"a fractional type", zone("0", ", \"type\": 0.5"),
         "difference 0: \"type\" is not a whole number"},
        {"a zone that is a number", "7", "difference 0 is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parse takes the text itself, with no file involved; the x passed as its name comes back
        // at the end of the message.
        std::string error;
        const auto data =
            LevelData::Parse("{\"differences\": [" + c.differences + "]}", "x", error);
        if (c.problem.empty()) {
            EXPECT_TRUE(data.has_value()) << error;
        } else {
            EXPECT_FALSE(data.has_value());
            EXPECT_EQ(error, c.problem + ": x");
        }
    }
}

}  // namespace
}  // namespace twinsight::testing
