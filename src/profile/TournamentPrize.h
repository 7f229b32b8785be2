#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace twinsight {

// A tournament prize waiting to be collected, written by the cloud under
// "tournament_prizes" / key when a tournament ends: what it pays (prize name
// to amount) and which tournament it is for.
class TournamentPrize {
  public:
    TournamentPrize() = default;
    // From the stored child `key`: its "prize" object (members that are not
    // whole numbers are skipped) and its "tournament" text.
    TournamentPrize(std::string key_, const nlohmann::json& data);

    // The first (name, amount) pair of prizes, or ("", 0) when there is none.
    std::pair<std::string, std::int32_t> GetPrize() const;

    std::string key;
    std::vector<std::pair<std::string, std::int32_t>> prizes;
    std::string tournament;
};

}  // namespace twinsight
