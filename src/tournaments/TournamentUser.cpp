/*
 * Reads a participant's JSON entry field by field, each with its own default, and derives the star
 * count from the points.
 */
#include "tournaments/TournamentUser.h"

#include <cmath>

#include "core/Utils.h"

namespace twinsight {

TournamentUser::TournamentUser(const nlohmann::json& entry) {
    gender = Utils::GetValueInt(entry, "gender", 0);
    img = Utils::GetValueString(entry, "img", "");
    isPlayer = Utils::GetValueBool(entry, "isPlayer", false);
    isTop = Utils::GetValueBool(entry, "isTop", false);
    name = Utils::GetValueString(entry, "name", "");
    points = Utils::GetValueInt(entry, "points", 0);
    uuid = Utils::GetValueString(entry, "uuid", "");
}

std::int32_t TournamentUser::Stars() const {
    // 899 points give 2.99..., so 2 stars; -299 points give 0.
    return static_cast<std::int32_t>(std::trunc(static_cast<double>(points) / 300.0));
}

}  // namespace twinsight
