/*
 * Reads one waiting tournament prize from its stored object into a list of names and amounts.
 */
#include "profile/TournamentPrize.h"

#include "core/Utils.h"

namespace twinsight {

TournamentPrize::TournamentPrize(std::string key_, const nlohmann::json& data)
    : key(std::move(key_)), tournament(Utils::GetValueString(data, "tournament", "")) {
    const nlohmann::json* prize = Utils::GetValueDict(data, "prize");
    if (!prize) return;
    for (const auto& [name, value] : prize->items()) {
        if (!value.is_number() && !value.is_string()) continue;
        prizes.emplace_back(name, Utils::GetValueInt(*prize, name, 0));
    }
}

std::pair<std::string, std::int32_t> TournamentPrize::GetPrize() const {
    if (prizes.empty()) return {"", 0};
    // A JSON object iterates in key order, so stored {"hint": 1, "coins": 50} gives ("coins", 50).
    return prizes.front();
}

}  // namespace twinsight
