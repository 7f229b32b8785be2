#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace twinsight {

// How JSON values live in a database tree, the same on the cloud server and
// in the game's copy of a listened node: what is kept when a value is written
// (lists become index-keyed objects, nulls and empty nodes vanish), how a
// stored object reads back (dense whole-number keys as a list) and how a
// child is found by key in either shape.
class TreeValues {
  public:
    // The value as the tree keeps it: arrays as objects keyed "0", "1", ...
    // (a gap stays a gap), nulls, empty objects, empty arrays and non-finite
    // numbers removed; null when nothing is left.
    static nlohmann::json Normalize(const nlohmann::json& value);
    // Objects (at any depth) whose keys are all whole numbers from 0 to 100000,
    // with more than half of the slots up to the largest key filled, become
    // arrays with null in the gaps.
    static nlohmann::json ArraysFromObjects(nlohmann::json value);
    // The direct child `key` of an object, or the element of an array when
    // `key` is an index in range; null when there is none.
    static const nlohmann::json* Child(const nlohmann::json& value, const std::string& key);
};

}  // namespace twinsight
