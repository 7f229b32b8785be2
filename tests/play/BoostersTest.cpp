/*
 * Checks the player's stock of boosters: reading it from and writing it to JSON, counting and
 * changing it, and turning the type names into text and back. Only hint, radar and frozen have a
 * stock; the other types share the enum but must leave the counts alone.
 */
#include <gtest/gtest.h>

#include "content/Boosters.h"
#include "core/Utils.h"

namespace twinsight {
namespace {

using T = Boosters::Type;

TEST(BoostersTest, ReadsTheStockFromADictionary) {
    // A number given as text is read, an unknown key is ignored and the missing frozen counts as
    // 0.
    const Boosters b(nlohmann::json::parse(R"({"hint": 3, "radar": "2", "other": 9})"));
    EXPECT_EQ(b, Boosters(3, 2, 0));
    EXPECT_EQ(Boosters(nlohmann::json::parse("null")), Boosters());
    EXPECT_EQ(Boosters(nlohmann::json::parse(R"([1,2,3])")), Boosters());
    EXPECT_EQ(Boosters(3, 2, 1).ToJson(),
              nlohmann::json::parse(R"({"hint": 3, "radar": 2, "frozen": 1})"));
}

TEST(BoostersTest, OnlyTheThreeBoosterTypesHaveAStock) {
    Boosters b(1, 2, 3);
    struct Case {
        T type;
        int count;
        bool canUseTwo;
    };
    const Case cases[] = {
        {T::hint, 1, false},   {T::radar, 2, true}, {T::frozen, 3, true}, {T::penalty, 0, false},
        {T::replay, 0, false}, {T::live, 0, false}, {T::none, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(b.GetCount(c.type), c.count);
        EXPECT_EQ(b.InCanUse(c.type, 2), c.canUseTwo);
        // Needing none is possible for every type listed, even one without a stock.
        EXPECT_TRUE(b.InCanUse(c.type, 0));
    }
    for (T other : {T::penalty, T::replay, T::live, T::none}) {
        b.Add(other, 5);
        b.Remove(other, 5);
        b.Replace(other, 5);
    }
    EXPECT_EQ(b, Boosters(1, 2, 3));
    b.Add(T::hint, 4);
    b.Remove(T::radar, 3);  // no lower bound here
    b.Replace(T::frozen, 0);
    // Hint 1 + 4 = 5, radar 2 - 3 = -1, frozen replaced by 0.
    EXPECT_EQ(b, Boosters(5, -1, 0));
}

TEST(BoostersTest, TypeNamesTravelAsText) {
    EXPECT_EQ(Utils::EnumToString(T::frozen), "frozen");
    EXPECT_EQ(Utils::EnumToString(T::live), "live");
    // Parsing ignores case, also takes the number of a value, and returns the given default for an
    // unknown name.
    EXPECT_EQ(Utils::ParseEnum("Radar", T::none), T::radar);
    EXPECT_EQ(Utils::ParseEnum("4", T::none), T::replay);
    EXPECT_EQ(Utils::ParseEnum("boost", T::none), T::none);
}

}  // namespace
}  // namespace twinsight
