/*
 * Reduces the stored tournament record to win counts per place and keeps the failures as raw JSON.
 */
#include "profile/TournamentStatistics.h"

namespace twinsight {

TournamentStatistics::TournamentStatistics(const nlohmann::json& data) {
    if (!data.is_object()) return;
    if (auto it = data.find("win"); it != data.end() && it->is_object()) {
        for (const auto& [key, value] : it->items()) {
            // The member count is the number of wins: a place object with three members gives 3, a
            // non-object 0.
            win[key] = value.is_object() ? static_cast<int>(value.size()) : 0;
        }
    }
    if (auto it = data.find("fail"); it != data.end() && it->is_object()) {
        for (const auto& [key, value] : it->items()) fail[key] = value;
    }
}

int TournamentStatistics::WinCount(const std::string& place) const {
    auto it = win.find(place);
    return it == win.end() ? 0 : it->second;
}

}  // namespace twinsight
