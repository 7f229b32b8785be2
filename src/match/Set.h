#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace twinsight {

// A content variant of a game: id names the folder of the level archive
// that holds this variant's pictures (and is reported with round
// statistics); handicap is read and copied only.
class Set {
  public:
    Set() = default;
    Set(float handicap_, std::string id_) : handicap(handicap_), id(std::move(id_)) {}
    // From a set object: "handicap" (number, 0) and "id" (text, "").
    explicit Set(const nlohmann::json& data);
    Set Clone() const { return *this; }

    bool operator==(const Set&) const = default;

    float handicap = 0.0f;
    std::string id;
};

}  // namespace twinsight
