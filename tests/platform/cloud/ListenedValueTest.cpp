/*
 * Replays put and patch events on a ListenedValue and compares the resulting JSON tree with the
 * expected one. A put replaces the node at its path, while a patch changes the named children and
 * leaves the others alone; null removes in both. Events that do not fit are refused as a whole and
 * leave the value as it was.
 */
#include <gtest/gtest.h>

#include "platform/cloud/ListenedValue.h"

namespace twinsight {
namespace {

using nlohmann::json;

struct Step {
    const char* kind;  // "put" or "patch"
    const char* data;  // the event's data
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* expected;
};

TEST(ListenedValue, FollowsPutAndPatchEvents) {
    // Patch keys may be paths: with {"c":5,"e/f":6,"d":null} at "/b", c is overwritten, e is
    // created to hold f, and d disappears. Lists stay lists while they are dense. With the first
    // three of four entries removed, just index 3 is left and the value reads as {"3":40}.
    const std::vector<Case> cases = {
        {"whole value",
         {{"put", R"({"path":"/","data":{"a":1,"b":{"c":2}}})"}},
         R"({"a":1,"b":{"c":2}})"},
        {"put below",
         {{"put", R"({"path":"/","data":{"a":1}})"}, {"put", R"({"path":"/b/c","data":3})"}},
         R"({"a":1,"b":{"c":3}})"},
        {"put null removes and prunes empty parents",
         {{"put", R"({"path":"/","data":{"a":1,"b":{"c":2}}})"},
          {"put", R"({"path":"/b/c","data":null})"}},
         R"({"a":1})"},
        {"last child removed gives null",
         {{"put", R"({"path":"/","data":{"a":1}})"}, {"put", R"({"path":"/a","data":null})"}},
         "null"},
        {"patch with path keys",
         {{"put", R"({"path":"/","data":{"a":1,"b":{"c":2,"d":4}}})"},
          {"patch", R"({"path":"/b","data":{"c":5,"e/f":6,"d":null}})"}},
         R"({"a":1,"b":{"c":5,"e":{"f":6}}})"},
        {"patch into a scalar replaces it",
         {{"put", R"({"path":"/","data":7})"}, {"patch", R"({"path":"/","data":{"x":1}})"}},
         R"({"x":1})"},
        {"lists stay lists",
         {{"put", R"({"path":"/","data":[10,20,30]})"}, {"put", R"({"path":"/1","data":21})"}},
         "[10,21,30]"},
        {"sparse list reads as object",
         {{"put", R"({"path":"/","data":[10,20,30,40]})"},
          {"patch", R"({"path":"/","data":{"0":null,"1":null,"2":null}})"}},
         R"({"3":40})"},
        {"bad events change nothing",
         {{"put", R"({"path":"/","data":{"a":1}})"},
          {"put", R"({"data":2})"},
          {"patch", R"({"path":"/","data":5})"},
          {"put", R"({"path":"/x.y","data":1})"}},
         R"({"a":1})"},
    };
    for (const auto& c : cases) {
        // A new value per case, so that no state leaks from one row of the table into the next.
        ListenedValue value;
        for (const auto& step : c.steps) {
            // The results of ApplyPut and ApplyPatch are ignored here, which lets the row with bad
            // events run through the same loop.
            json data = json::parse(step.data);
            if (std::string(step.kind) == "put")
                value.ApplyPut(data);
            else
                value.ApplyPatch(data);
        }
        // Compares parsed JSON, so the order of object keys and the spacing do not matter.
        EXPECT_EQ(value.Value(), json::parse(c.expected)) << c.name;
    }
}

TEST(ListenedValue, RejectsMalformedEventData) {
    ListenedValue value;
    // In turn: an event that is not an object, a path that is not a string, a patch whose data is
    // a list, and a patch key with a forbidden character.
    EXPECT_FALSE(value.ApplyPut(json::parse(R"("text")")));
    EXPECT_FALSE(value.ApplyPut(json::parse(R"({"path":3,"data":1})")));
    EXPECT_FALSE(value.ApplyPatch(json::parse(R"({"path":"/","data":[1]})")));
    EXPECT_FALSE(value.ApplyPatch(json::parse(R"({"path":"/","data":{"a$":1}})")));
    // Deeper than any node of the tree: once a stack overflow of the game.
    std::string deep;
    // Builds a path of 100000 segments. Code that goes one call deeper per segment could run out
    // of stack on it.
    for (int i = 0; i < 100000; ++i) deep += "/a";
    EXPECT_FALSE(value.ApplyPut(json{{"path", deep}, {"data", 1}}));
    // Dropping the first slash turns the path into a relative patch key. The depth limit must hold
    // for keys as well as for the event's own path.
    EXPECT_FALSE(value.ApplyPatch(json{{"path", "/"}, {"data", {{deep.substr(1), 1}}}}));
    // The same object took all the refused events above, so this shows that none of them left a
    // partial change behind.
    EXPECT_TRUE(value.Value().is_null());
}

}  // namespace
}  // namespace twinsight
