// Reading a level's data file: a JSON object in ASCII text is taken, and
// anything else is refused with an error that names the file and says why.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "match/LevelDataFile.h"
#include "support/TempDir.h"

namespace twinsight::testing {
namespace {

TEST(LevelDataFileTest, TakesAnObjectAndRefusesWhatIsNotOne) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;  // how the error begins; empty when the file is taken
    };
    const Case cases[] = {
        {"an object", R"({"id": 1, "differences": []})", ""},
        {"an object padded with NUL bytes", "{\"id\": 1}\0\0"s, ""},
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
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        std::string error;
        const auto data = LevelDataFile::Read(file, error);
        if (c.error.empty()) {
            ASSERT_TRUE(data.has_value()) << error;
            EXPECT_EQ((*data)["id"], 1);
            EXPECT_EQ(error, "");
        } else {
            EXPECT_FALSE(data.has_value());
            EXPECT_EQ(error, c.error + file.string());
        }
    }
}

}  // namespace
}  // namespace twinsight::testing
