/*
 * Defines the task and prize kinds and, for each enum, a table that pairs its values with their
 * texts. A parser calls EnumNamesOf with a value of the enum it wants, and overload resolution
 * picks the matching table. A new enumerator needs a row in its table too, or its text will not be
 * recognised.
 */
#pragma once

#include <span>

#include "core/EnumNames.h"

namespace twinsight::CONFIG {

// The kinds of daily task; the names are the texts used in the
// configuration tree, matched without regard to case.
enum class DailyEventsType {
    win_x_games = 0,
    use_x_hints = 1,
    play_x_minutes = 2,
    find_x_differences = 3,
    use_x_radars = 4,
    freeze_x_players = 5,
    beat_x_players = 6,
    // Doubles as the default of a day without a usable type.
    none = 7
};

// What a daily task pays out.
enum class DailyEventsPrizeType { hint = 0, frozen = 1, radar = 2, coins = 3, live = 4, none = 5 };

inline std::span<const EnumName<DailyEventsType>> EnumNamesOf(DailyEventsType) {
    // The returned span owns nothing, so the array must be static; an automatic one would be gone
    // when the caller reads it.
    static constexpr EnumName<DailyEventsType> names[] = {
        {"win_x_games", DailyEventsType::win_x_games},
        {"use_x_hints", DailyEventsType::use_x_hints},
        {"play_x_minutes", DailyEventsType::play_x_minutes},
        {"find_x_differences", DailyEventsType::find_x_differences},
        {"use_x_radars", DailyEventsType::use_x_radars},
        {"freeze_x_players", DailyEventsType::freeze_x_players},
        {"beat_x_players", DailyEventsType::beat_x_players},
        {"none", DailyEventsType::none}};
    return names;
}

// Same scheme for prizes; the unnamed argument serves only to select this overload.
inline std::span<const EnumName<DailyEventsPrizeType>> EnumNamesOf(DailyEventsPrizeType) {
    static constexpr EnumName<DailyEventsPrizeType> names[] = {
        {"hint", DailyEventsPrizeType::hint},   {"frozen", DailyEventsPrizeType::frozen},
        {"radar", DailyEventsPrizeType::radar}, {"coins", DailyEventsPrizeType::coins},
        {"live", DailyEventsPrizeType::live},   {"none", DailyEventsPrizeType::none}};
    return names;
}

}  // namespace twinsight::CONFIG
