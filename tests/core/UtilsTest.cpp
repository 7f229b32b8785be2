/*
 * Checks the helpers that turn loose JSON, text, screen sizes and random draws into usable values.
 * The JSON readers share one fixture and take a fallback where their type has one, so bad data
 * gives a known result instead of an exception. The hooks, the random seed and the screen are
 * global state; tests set what they need first, and the hook test clears its handlers at the end.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/GameDifference.h"
#include "core/Extensions.h"
#include "core/Utils.h"
#include "match/FrozenAction.h"
#include "platform/engine/Screen.h"

namespace twinsight {
namespace {

// "big" lies above the 32-bit maximum of 2147483647 but fits in 64 bits, which separates
// GetValueInt from GetValueLong.
const nlohmann::json kData = nlohmann::json::parse(R"({
    "int": 7, "neg": -3, "float": 2.5, "odd": 3.5, "big": 3000000000, "text": "12", "word": "abc",
    "yes": true, "nul": null, "list": [1, 2], "dict": {"a": 1}, "vec": [1, 2, 3], "vobj": {"x": 4, "y": 5},
    "short": [1, 2], "btext": "TRUE"
})");

// Numeric text and booleans convert, while null, lists, objects and out-of-range numbers give the
// fallback. Halves go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
TEST(UtilsTest, GetValueIntConvertsOrFallsBack) {
    struct Case {
        const char* key;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"int", 7},   {"neg", -3},  {"float", 2},    {"odd", 4},  // halves round to even
        {"text", 12}, {"yes", 1},   {"missing", -1}, {"nul", -1},
        {"big", -1},  {"word", -1}, {"list", -1},    {"dict", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::GetValueInt(kData, c.key, -1), c.expected) << c.key;
    EXPECT_EQ(Utils::GetValueInt(nlohmann::json::array(), "int", 9), 9);  // data that is no object
    EXPECT_EQ(Utils::GetValueLong(kData, "big", 0), 3000000000LL);
}

// The failure result depends on the type: scalars return the caller's fallback, a list comes back
// as an empty array, an object as a null pointer that must be checked, and a vector as zeros. A
// vector object may lack a coordinate (z becomes 0), but a list of two numbers is refused.
TEST(UtilsTest, OtherReadersConvertOrFallBack) {
    EXPECT_FLOAT_EQ(Utils::GetValueFloat(kData, "float", 0), 2.5f);
    EXPECT_FLOAT_EQ(Utils::GetValueFloat(kData, "text", 0), 12.0f);
    EXPECT_FLOAT_EQ(Utils::GetValueFloat(kData, "word", -1), -1.0f);
    EXPECT_EQ(Utils::GetValueString(kData, "word", "d"), "abc");
    EXPECT_EQ(Utils::GetValueString(kData, "int", "d"), "7");
    EXPECT_EQ(Utils::GetValueString(kData, "missing", "d"), "d");
    EXPECT_EQ(Utils::GetValueString(kData, "nul", "d"), "d");
    EXPECT_TRUE(Utils::GetValueBool(kData, "yes", false));
    EXPECT_TRUE(Utils::GetValueBool(kData, "int", false));
    EXPECT_TRUE(Utils::GetValueBool(kData, "btext", false));
    EXPECT_TRUE(Utils::GetValueBool(kData, "word", true));
    EXPECT_EQ(Utils::GetValueList(kData, "list").size(), 2u);
    EXPECT_TRUE(Utils::GetValueList(kData, "dict").is_array());
    EXPECT_TRUE(Utils::GetValueList(kData, "dict").empty());
    EXPECT_TRUE(Utils::GetValueList(kData, "missing").empty());
    ASSERT_NE(Utils::GetValueDict(kData, "dict"), nullptr);
    EXPECT_EQ(Utils::GetValueDict(kData, "list"), nullptr);
    EXPECT_EQ(Utils::GetValueVector3(kData, "vec"), (Vec3{1, 2, 3}));
    EXPECT_EQ(Utils::GetValueVector3(kData, "vobj"), (Vec3{4, 5, 0}));
    EXPECT_EQ(Utils::GetValueVector3(kData, "short"), Vec3{});
    EXPECT_EQ(Utils::GetValueVector3(kData, "missing"), Vec3{});
}

// Text is matched by enumerator name in any letter case, or by number with spaces around it
// allowed. "Medium" falls back because the enumerator is spelled Meddium; "7" and "-1" fall back
// because no enumerator has that value.
TEST(UtilsTest, ParseEnumByNameWithoutCaseOrByValue) {
    using D = GameDifference::Difficulty;
    struct Case {
        const char* text;
        D expected;
    };
    const Case cases[] = {
        {"Easy", D::Easy},   {"meddium", D::Meddium}, {"HARD", D::Hard}, {"2", D::Hard},
        {" 1 ", D::Meddium}, {"Medium", D::Easy},     {"7", D::Easy},    {"-1", D::Easy},
        {"", D::Easy},       {"Hard2", D::Easy},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::ParseEnum(c.text, D::Easy), c.expected) << c.text;
    EXPECT_EQ(Utils::ParseEnum("Player", FrozenAction::Type::none), FrozenAction::Type::player);
    EXPECT_EQ(Utils::EnumToString(FrozenAction::Type::opponent), "opponent");
}

// Width over height picks the nearest known ratio: 2340 by 1080 is 2.167, which is 19.5 to 9. The
// type follows the ratio row and not the orientation, so that wide screen is Vert. A portrait 1080
// by 1920 gives 0.5625, nearest to 4 to 3, and a zero height ends at 21 to 9.
TEST(UtilsTest, ScreenShapeIsTheNearestRow) {
    using A = Utils::ScreenAspect;
    using T = Utils::ScreenType;
    struct Case {
        float w, h;
        A aspect;
        T type;
    };
    const Case cases[] = {
        {2340, 1080, A::a19d5_9, T::Vert}, {1920, 1080, A::a16_9, T::Hor},
        {2048, 1536, A::a4_3, T::Pad},     {1080, 1920, A::a4_3, T::Pad},
        {2560, 1080, A::a21_9, T::Vert},   {2000, 1000, A::a18_9, T::Vert},
        {1500, 1000, A::a3_2, T::Hor},     {1280, 800, A::a16_10, T::Hor},
        {100, 0, A::a21_9, T::Vert},
    };
    for (const auto& c : cases) {
        const auto shape = Utils::GameScreenType(c.w, c.h);
        EXPECT_EQ(shape.aspect, c.aspect) << c.w << "x" << c.h;
        EXPECT_EQ(shape.type, c.type) << c.w << "x" << c.h;
    }
    // 1334 by 750 is 1.779, not exactly 16 to 9 (1.778), so the nearest match has to absorb the
    // rounding.
    Screen::Main().Resize(1334, 750);
    EXPECT_EQ(Utils::GameScreenType(true).aspect, A::a16_9);
}

// Ten characters pass and eleven fail. The trailing newline case matters because some pattern
// matchers let an end anchor match just before it.
TEST(UtilsTest, IsValidName) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"Ab3_xy9", true}, {"Ab3 _xy", false}, {"abcdefghijk", false}, {"abcdefghij", true},
        {"", false},       {"a\\b", true},     {"名前", false},        {"name\n", false},
        {"a-b", false},    {"_", true},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::IsValidName(c.name), c.valid) << c.name;
}

// Integer bounds are both included, while the upper bound of a double is excluded. The fixed seed
// makes the 300 draws repeatable, and they must produce all three integers.
TEST(UtilsTest, RandomHelpersStayInTheirRanges) {
    Extensions::Seed(42);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        const int v = Utils::GetRandomInt(0, 2);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 2);
        seen.insert(v);
        const double d = Utils::GetRandomDouble(1.0, 3.0);
        ASSERT_GE(d, 1.0);
        ASSERT_LT(d, 3.0);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(Utils::GetRandomInt(5, 5), 5);

    const std::string id = Utils::RandomString(28);
    EXPECT_EQ(id.size(), 28u);
    for (char c : id) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
    EXPECT_EQ(Utils::RandomString(0), "");

    // Long enough that a '9' would almost surely turn up if it could be drawn.
    const std::string nonce = Utils::GenerateNonce(2000);
    EXPECT_EQ(nonce.size(), 2000u);
    EXPECT_EQ(nonce.find('9'), std::string::npos);  // position 61 is never drawn
    for (char c : nonce) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
}

// Without a checker the device counts as offline. The popup handler runs only when the caller asks
// for it and the check fails, so the count stays at 1 once the checker reports a connection.
TEST(UtilsTest, PlatformAndConnectionHooks) {
    EXPECT_EQ(Utils::GetPlatform(), Utils::IsAndroid() ? "android" : "ios");
    int popups = 0;
    Utils::SetNoInternetPopupHandler([&] { ++popups; });
    Utils::SetInternetChecker(nullptr);
    EXPECT_FALSE(Utils::IsHasInternet(false));
    EXPECT_EQ(popups, 0);
    EXPECT_FALSE(Utils::IsHasInternet(true));
    EXPECT_EQ(popups, 1);
    Utils::SetInternetChecker([] { return true; });
    EXPECT_TRUE(Utils::IsHasInternet(true));
    EXPECT_EQ(popups, 1);
    Utils::SetLinkedProviderCheck([](const std::string& id) { return id == "apple.com"; });
    EXPECT_TRUE(Utils::IsLinkedApple());
    EXPECT_FALSE(Utils::IsLinkedFacebook());
    // The handlers outlive the test, and the popup one refers to the local counter, so it must be
    // removed before that counter goes out of scope.
    Utils::SetInternetChecker(nullptr);
    Utils::SetNoInternetPopupHandler(nullptr);
    Utils::SetLinkedProviderCheck(nullptr);
    EXPECT_FALSE(Utils::IsLinkedApple());  // nobody is signed in
}

// The same seed must give the same order, and sorting the result must give back the original, so
// nothing is lost or doubled. Random returns a pointer, null for an empty list.
TEST(ExtensionsTest, ShuffleIsASeededPermutation) {
    const std::vector<int> original{0, 1, 2, 3, 4, 5, 6, 7};
    auto a = original, b = original;
    Extensions::Seed(7);
    Extensions::Shuffle(a);
    Extensions::Seed(7);
    Extensions::Shuffle(b);
    EXPECT_EQ(a, b);
    auto sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, original);
    std::vector<int> empty, one{9};
    Extensions::Shuffle(empty);
    Extensions::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{9});
    EXPECT_EQ(Extensions::Random(empty), nullptr);
    ASSERT_NE(Extensions::Random(one), nullptr);
    EXPECT_EQ(*Extensions::Random(one), 9);
}

}  // namespace
}  // namespace twinsight
