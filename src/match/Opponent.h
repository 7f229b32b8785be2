#pragma once

#include <nlohmann/json.hpp>

namespace twinsight {

// One bot slot of a catalogue level; the number of entries in the first
// level of the first round is the number of bots in the match.
class Opponent {
  public:
    Opponent() = default;
    explicit Opponent(float difficulty_) : difficulty(difficulty_) {}
    // From an opponent object: "difficulty" (number, 0).
    explicit Opponent(const nlohmann::json& data);
    Opponent Clone() const { return *this; }

    bool operator==(const Opponent&) const = default;

    float difficulty = 0.0f;  // read and copied only
};

}  // namespace twinsight
