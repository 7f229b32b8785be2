/*
 * Checks DataSnapshot on plain JSON values without a server: the order of children, paths through
 * objects and lists, and how an absent node looks.
 */
#include <gtest/gtest.h>

#include "platform/cloud/DataSnapshot.h"

namespace twinsight {
namespace {

using nlohmann::json;

TEST(DataSnapshot, ChildrenComeInDatabaseOrder) {
    // Integer keys come first by value, so 9 stands before 10. The leading zero makes "09" a
    // string, and strings follow in byte order, "B" before "a".
    DataSnapshot snap("root", json::parse(R"({"b":1,"10":2,"9":3,"-1":4,"a":5,"09":6,"B":7})"));
    std::vector<std::string> keys;
    for (const auto& child : snap.Children()) keys.push_back(child.Key());
    EXPECT_EQ(keys, (std::vector<std::string>{"-1", "9", "10", "09", "B", "a", "b"}));
    EXPECT_EQ(snap.ChildrenCount(), 7u);
}

TEST(DataSnapshot, ChildPathsReachIntoObjectsAndLists) {
    DataSnapshot snap(
        "u", json::parse(R"({"progress":{"default":[{"id":0},null,{"id":2}]},"coins":5})"));
    EXPECT_EQ(snap.Child("progress/default/2/id").Value(), 2);
    EXPECT_EQ(snap.Child("progress/default/2").Key(), "2");
    EXPECT_EQ(snap.Child("/coins/").Value(), 5);
    // A null slot, an index past the end and a step below a number each give an absent snapshot
    // instead of an error.
    EXPECT_FALSE(snap.Child("progress/default/1").Exists());
    EXPECT_FALSE(snap.Child("progress/default/7").Exists());
    EXPECT_FALSE(snap.Child("coins/deeper").Exists());
    EXPECT_TRUE(snap.HasChild("progress/default"));
    // Null slots of a list are not children.
    auto games = snap.Child("progress/default").Children();
    ASSERT_EQ(games.size(), 2u);
    // The second child keeps its list index 2 as its key, although it is at position 1 here.
    EXPECT_EQ(games[1].Key(), "2");
}

TEST(DataSnapshot, AbsentNode) {
    DataSnapshot snap("x", nullptr);
    EXPECT_FALSE(snap.Exists());
    EXPECT_FALSE(snap.HasChildren());
    EXPECT_TRUE(snap.Children().empty());
    EXPECT_EQ(snap.GetRawJsonValue(), "null");
}

}  // namespace
}  // namespace twinsight
