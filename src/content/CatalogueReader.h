#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/Lifetime.h"
#include "platform/cloud/DatabaseReference.h"

namespace twinsight {

// The one-shot read shared by the game and island catalogues: reads a node
// of the configuration database once and hands its value to the catalogue,
// or logs "IsFaulted" / "IsCanceled" with the error text and reports false.
class CatalogueReader {
  public:
    // `load` gets the node's value (null when absent) and returns the log
    // line to write ("games loaded: 4"). Nothing runs once `alive` has expired
    // (the catalogue went away before the answer).
    static void Read(const DatabaseReference& node, Lifetime::Token alive,
                     std::function<std::string(const nlohmann::json& value)> load,
                     std::function<void(bool status)> onComplete);
};

}  // namespace twinsight
