#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace twinsight {

// One participant of a tournament as the standings show it, read from a
// participant entry of the tournament tree (members missing take their
// defaults).
class TournamentUser {
  public:
    TournamentUser() = default;
    explicit TournamentUser(const nlohmann::json& entry);

    // Points shown as stars: points / 300, truncated toward zero.
    std::int32_t Stars() const;

    std::int32_t gender = 0;
    std::string img;
    bool isPlayer = false;
    bool isTop = false;
    std::string name;
    std::int32_t points = 0;
    std::string uuid;
};

}  // namespace twinsight
