// The tree rules the cloud server and the game's clients share: key validity
// and order, how values are kept and read back, push keys and path text.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/services/CloudPath.h"
#include "platform/services/PushKeyMaker.h"
#include "platform/services/TreeKeys.h"
#include "platform/services/TreeValues.h"

namespace twinsight {
namespace {

using nlohmann::json;

// Each key goes through both entry points, which must agree, and the message must be empty exactly
// when the key is legal. A new rule therefore needs its refusal text as well.
TEST(TreeKeys, TellsLegalKeysFromIllegalOnes) {
    struct Case {
        std::string key;
        bool valid;
    };
    // The length limit lies between the two runs of k: 768 pass, 769 do not. A space and letters
    // beyond ASCII are legal, while control characters are not, 0x7f included.
    const Case cases[] = {
        {"-Nx_9", true},
        {"users", true},
        {"with space", true},
        {std::string(768, 'k'), true},
        {"", false},
        {"..", false},
        {"a.b", false},
        {"a$", false},
        {"#", false},
        {"[0]", false},
        {"a/b", false},
        {"tab\there", false},
        {std::string("\x7f"), false},
        {std::string(769, 'k'), false},
        {"Grüße", true},
        {"\xff", false},              // not UTF-8 at all
        {"a\xc3", false},             // cut short
        {"\xc0\xaf", false},          // overlong "/"
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        const Status checked = TreeKeys::Check(c.key);
        EXPECT_EQ(checked.Succeeded(), c.valid) << '"' << c.key << '"';
        EXPECT_EQ(TreeKeys::IsValid(c.key), c.valid) << '"' << c.key << '"';
        EXPECT_EQ(checked.Message().empty(), c.valid) << "a refusal says why: \"" << c.key << '"';
    }
}

TEST(TreeValues, ParsesOnlyOneBoundedValueOfTheWholeText) {
    struct Case {
        std::string text;
        bool accepted;
    };
    // Gives depth opening brackets and as many closing ones: nested(3) is "[[[]]]", three lists
    // deep.
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The strings with a zero byte are built with an explicit length, since a plain literal would
    // end at that byte: "null\0garbage" would shrink to "null", which is a legal value. The depth
    // of 200000 goes far past the limit, where a parser that recursed before counting could run
    // out of stack.
    const Case cases[] = {
        {R"({"a":[1,{"b":"[[[[["}]})", true},
        {nested(TreeValues::kMaxValueDepth), true},
        {nested(TreeValues::kMaxValueDepth + 1), false},
        {nested(200000), false},
        {std::string("null\0garbage", 12), false},
        {std::string("\0", 1), false},
        {"1 2", false},
        {"\"\\\"[\"", true},  // an escaped quote does not end the string
        {"", false},
        {"\"\xff\"", false},
    };
    for (const auto& c : cases) {
        auto value = TreeValues::Parse(c.text, TreeValues::kMaxValueDepth);
        // Cut to 40 characters because the deepest case is 400000 characters long.
        EXPECT_EQ(value.Succeeded(), c.accepted) << c.text.substr(0, 40);
        EXPECT_EQ(value.Message().empty(), c.accepted) << c.text.substr(0, 40);
    }
}

TEST(TreeValues, WalksStopAtABoundedDepth) {
    // Built by hand, never parsed: the walks must hold on their own.
    auto chain = [](json leaf, bool lists) {
        // Wraps the leaf 100000 times, in lists or in objects with the single key "0". Moving it
        // at each step avoids copying the whole chain built so far.
        for (int i = 0; i < 100000; ++i) {
            json wrapper = lists ? json::array() : json::object();
            if (lists)
                wrapper.push_back(std::move(leaf));
            else
                wrapper["0"] = std::move(leaf);
            leaf = std::move(wrapper);
        }
        return leaf;
    };
    // What lies beyond the bound is dropped, and with it the levels it leaves empty.
    EXPECT_TRUE(TreeValues::Normalize(chain(1, true)).is_null());
    // Each {"0": x} has its one slot filled and becomes the list [x]. Counting lists from the
    // outside until something else appears thus gives the number of levels the walk converted.
    json lists = TreeValues::ArraysFromObjects(chain(1, false));
    size_t depth = 0;
    for (const json* node = &lists; node->is_array(); node = &(*node)[0]) ++depth;
    EXPECT_EQ(depth, TreeValues::kMaxWalkDepth);
    // Within the bound nothing is lost.
    json shallow = TreeValues::Parse(std::string(64, '[') + "7" + std::string(64, ']'), 64)
                       .Take()
                       .value_or(json());
    // Normalize turns the 64 lists into objects keyed "0", and ArraysFromObjects turns them back
    // around the 7.
    EXPECT_EQ(TreeValues::ArraysFromObjects(TreeValues::Normalize(shallow)), shallow);
}

TEST(TreeKeys, ReadsOnlyPlainWholeNumbers) {
    struct Case {
        std::string key;
        std::optional<long long> number;
    };
    // Each number has one spelling, so "07" and "-0" stay text and cannot collide with "7" and
    // "0". Any 18 digits fit a long long, whose largest value has 19, so the length limit rules
    // out overflow.
    const Case cases[] = {
        {"0", 0},
        {"7", 7},
        {"-3", -3},
        {"123456789012345678", 123456789012345678LL},
        {"1234567890123456789", std::nullopt},  // beyond 18 characters
        {"-0", std::nullopt},
        {"07", std::nullopt},
        {"-07", std::nullopt},
        {"+1", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"1a", std::nullopt},
        {" 1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(TreeKeys::Number(c.key), c.number) << '"' << c.key << '"';
}

TEST(TreeKeys, OrdersWholeNumbersFirstThenBytes) {
    // -5, 9 and 10 compare by value. The others compare by byte: "-" comes before digits, digits
    // before capitals, capitals before small letters. "010" has a leading zero and the
    // 21-character key is too long, so both rank as text.
    std::vector<std::string> keys = {
        "b", "10", "a", "9", "-", "010", "-5", "A", "100000000000000000000"};
    std::sort(keys.begin(), keys.end(), TreeKeys::Less);
    const std::vector<std::string> expected = {"-5", "9", "10", "-", "010", "100000000000000000000",
                                               "A",  "a", "b"};
    EXPECT_EQ(keys, expected);
    // std::sort needs a strict order, in which no key comes before itself.
    EXPECT_FALSE(TreeKeys::Less("9", "9"));
    EXPECT_FALSE(TreeKeys::Less("x", "x"));
}

TEST(TreeValues, NormalizeKeepsWhatTheTreeStores) {
    struct Case {
        json in;
        json out;
    };
    // Lists become objects keyed by index, and a dropped element leaves a gap: in [1,null,[],3]
    // the 3 keeps key "3". Emptiness travels upwards: {"x":null} vanishes, then the list around
    // it, then "l", until the whole value is null. Infinity and NaN also become null, as JSON has
    // no way to write them.
    const Case cases[] = {
        {json::parse(R"({"a":1,"b":null,"c":{},"d":[],"e":{"f":{}}})"), json{{"a", 1}}},
        {json::parse(R"([1,null,[],3])"), json{{"0", 1}, {"3", 3}}},
        {json::parse(R"({"l":[{"x":null}]})"), json()},
        {json(std::numeric_limits<double>::infinity()), json()},
        {json(std::numeric_limits<double>::quiet_NaN()), json()},
        {json("text"), json("text")},
        {json(false), json(false)},
    };
    for (const auto& c : cases) EXPECT_EQ(TreeValues::Normalize(c.in), c.out) << c.in.dump();
}

TEST(TreeValues, DenseNumberKeyedObjectsReadBackAsLists) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Slots run from 0 to the largest key, and more than half must be filled. {"1":"x"} fills one
    // of two and stays an object; {"0":1} fills one of one and becomes a list. A single key that
    // is not a plain index, such as "a", "-1" or "01", keeps the object as it is.
    const Case cases[] = {
        {R"({"0":"x","1":"y","3":"z"})", R"(["x","y",null,"z"])"},  // 3 of 4 slots filled
        {R"({"0":"x","3":"y"})", R"({"0":"x","3":"y"})"},           // exactly half: stays
        {R"({"1":"x"})", R"({"1":"x"})"},
        {R"({"0":"x","a":"y"})", R"({"0":"x","a":"y"})"},
        {R"({"0":"x","-1":"y"})", R"({"-1":"y","0":"x"})"},
        {R"({"0":"x","01":"y"})", R"({"0":"x","01":"y"})"},
        {R"({"100001":1})", R"({"100001":1})"},
        {R"({"o":{"0":{"0":1}}})", R"({"o":[[1]]})"},  // at any depth
        {R"({})", R"({})"},
        {R"(5)", R"(5)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TreeValues::ArraysFromObjects(json::parse(c.in)), json::parse(c.out)) << c.in;
    // What is stored reads back as what was written.
    const json list = json::parse(R"({"items":[1,2,{"k":[true]}]})");
    // Normalize gives items the keys "0" to "2" and k the key "0"; both are dense, so both return
    // as lists.
    EXPECT_EQ(TreeValues::ArraysFromObjects(TreeValues::Normalize(list)), list);
}

TEST(TreeValues, FindsChildrenOfObjectsAndLists) {
    const json object = json::parse(R"({"a":1,"0":2})");
    const json list = json::parse(R"(["x","y"])");
    // Asserted first, because the following line dereferences the pointer and an absent child is a
    // null one.
    ASSERT_NE(TreeValues::Child(object, "a"), nullptr);
    EXPECT_EQ(*TreeValues::Child(object, "a"), 1);
    EXPECT_EQ(*TreeValues::Child(object, "0"), 2);
    EXPECT_EQ(TreeValues::Child(object, "b"), nullptr);
    EXPECT_EQ(*TreeValues::Child(list, "1"), "y");
    // Past the end, negative, a second spelling of 1, and no number: a list answers only to plain
    // indexes within its size.
    for (const char* missing : {"2", "-1", "01", "x"})
        EXPECT_EQ(TreeValues::Child(list, missing), nullptr) << missing;
    EXPECT_EQ(TreeValues::Child(json(3), "0"), nullptr);
    EXPECT_EQ(TreeValues::Child(json(), "a"), nullptr);
}

TEST(PushKeyMaker, KeysSortInCreationOrderEvenWhenTheClockStallsOrStepsBack) {
    PushKeyMaker maker;
    std::vector<std::string> keys;
    // The clock stalls at 1000, falls from 5000 to 4000 and ends at 0. Each key must still sort
    // after the one before, so the maker has to remember the latest time it used.
    for (int64_t ms : {1000, 1000, 1000, 1001, 5000, 4000, 4000, 5001, 0})
        keys.push_back(maker.Next(ms));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // Sorted order lets equal keys through; in a sorted list they would be neighbours, so this
    // finds them.
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "keys are unique";
    for (const auto& k : keys) {
        EXPECT_TRUE(PushKeyMaker::IsPushKey(k)) << k;
        EXPECT_TRUE(TreeKeys::IsValid(k)) << k;
    }
    // The time part is the first 8 characters.
    EXPECT_EQ(keys[0].substr(0, 8), keys[2].substr(0, 8));
    EXPECT_LT(keys[2].substr(0, 8), keys[3].substr(0, 8));
}

TEST(PushKeyMaker, RandomPartCountsUpWithinOneMillisecond) {
    // A source at the top of the alphabet shows the carry into earlier digits.
    PushKeyMaker maker([] { return 63; });
    const std::string first = maker.Next(64);
    EXPECT_EQ(first, "------0-zzzzzzzzzzzz");
    // When every digit rolls over the key moves on to the next millisecond,
    // so it still sorts after the last one.
    const std::string rolled = maker.Next(64);
    EXPECT_EQ(rolled, "------00------------");
    EXPECT_LT(first, rolled);
    EXPECT_EQ(maker.Next(64), "------00-----------0");
    // The rollover already used up millisecond 65, so the clock reaching 65 continues the count
    // from "0" to "1" and draws no new digits.
    EXPECT_EQ(maker.Next(65), "------00-----------1");
    // A time before the epoch is read as the epoch, not outside the alphabet.
    PushKeyMaker early([] { return 0; });
    EXPECT_EQ(early.Next(-5), "--------------------");
}

TEST(PushKeyMaker, RecognisesTheShapeOfAKey) {
    EXPECT_TRUE(PushKeyMaker::IsPushKey("-Nx_9abcdefghijklmno"));
    // A key has 20 characters. These have 0, 5, 19 and 21, and the last has 20 but contains a dot.
    for (const char* bad :
         {"", "short", "-Nx_9abcdefghijklmn", "-Nx_9abcdefghijklmnop", "-Nx_9abcdefghijklm.o"})
        EXPECT_FALSE(PushKeyMaker::IsPushKey(bad)) << bad;
}

TEST(CloudPath, SplitsJoinsAndEncodes) {
    // Empty segments are dropped, so leading, doubled and trailing slashes do not matter and "///"
    // splits into nothing.
    EXPECT_EQ(CloudPath::Split("//a/b//c/"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(CloudPath::Split("///").empty());
    EXPECT_EQ(CloudPath::Join({"a", "b"}), "a/b");
    EXPECT_EQ(CloudPath::Join({}), "");
    // The flag decides about more than the slash: with false both "/" and "." are escaped, with
    // true both stay. The é is two UTF-8 bytes and becomes two escapes.
    EXPECT_EQ(CloudPath::Encode("a b/c.png~é", false), "a%20b%2Fc%2Epng~%C3%A9");
    EXPECT_EQ(CloudPath::Encode("a b/c.png~é", true), "a%20b/c.png~%C3%A9");
}

}  // namespace
}  // namespace twinsight
