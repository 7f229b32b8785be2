#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Status.h"

namespace twinsight {

// How JSON values live in a database tree, the same on the cloud server and
// in the game's copy of a listened node: what is kept when a value is written
// (lists become index-keyed objects, nulls and empty nodes vanish), how a
// stored object reads back (dense whole-number keys as a list) and how a
// child is found by key in either shape.
//
// Values come from outside (request bodies, event streams), so their depth is
// bounded twice: Parse refuses deep text before it builds anything, and every
// walk here stops at kMaxWalkDepth, so even a value built some other way can
// never run the stack out.
class TreeValues {
  public:
    // The deepest value a client may write (levels of lists and objects).
    static constexpr size_t kMaxValueDepth = 32;
    // The deepest node of a stored tree: a value of kMaxValueDepth levels
    // written at a path of at most 32 keys.
    static constexpr size_t kMaxTreeDepth = 64;
    // Where the walks below stop; far beyond anything the tree can hold.
    static constexpr size_t kMaxWalkDepth = 4 * kMaxTreeDepth;

    // Parses untrusted JSON text: the whole text by its length (a NUL byte or
    // anything after the value is an error), at most maxDepth levels of
    // nesting (checked before any value is built). A failure says why the
    // text is not one such value.
    static StatusOr<nlohmann::json> Parse(std::string_view text, size_t maxDepth);
    // The value as the tree keeps it: arrays as objects keyed "0", "1", ...
    // (a gap stays a gap), nulls, empty objects, empty arrays and non-finite
    // numbers removed; null when nothing is left. Levels below kMaxWalkDepth
    // are dropped.
    static nlohmann::json Normalize(const nlohmann::json& value);
    // Objects (at any depth down to kMaxWalkDepth) whose keys are all whole
    // numbers from 0 to 100000, with more than half of the slots up to the
    // largest key filled, become arrays with null in the gaps.
    static nlohmann::json ArraysFromObjects(nlohmann::json value);
    // The direct child `key` of an object, or the element of an array when
    // `key` is an index in range; null when there is none.
    static const nlohmann::json* Child(const nlohmann::json& value, const std::string& key);
};

}  // namespace twinsight
