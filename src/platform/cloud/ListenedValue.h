#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace twinsight {

// The value of a listened node, kept up to date from the event stream's
// "put" and "patch" events (paths relative to the node). It stores the tree
// by the cloud's own rules (TreeValues: lists as index-keyed objects, no
// empty nodes) and answers the value as a read would give it, lists back as
// arrays.
class ListenedValue {
  public:
    // Applies one event's data ({"path": "/a", "data": ...}). False (and no
    // change) when the data is not of that shape or the path is bad.
    bool ApplyPut(const nlohmann::json& eventData);
    bool ApplyPatch(const nlohmann::json& eventData);

    // The current value; null when the node is absent.
    nlohmann::json Value() const;

  private:
    void SetAt(const std::string& path, const nlohmann::json& value);

    nlohmann::json tree_;  // normalized: objects only, null when empty
};

}  // namespace twinsight
