/*
 * Turns a span in seconds into clock text by integer division and remainder; the three span
 * formatters clamp negative input to zero before splitting it.
 */
#include "map/Countdown.h"

#include <algorithm>

namespace twinsight {

std::string Countdown::TwoDigits(std::int64_t value) {
    std::string digits = std::to_string(value);
    return digits.size() < 2 ? "0" + digits : digits;
}

std::string Countdown::HoursMinutesSeconds(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds % 3600 / 60) + ":" +
           TwoDigits(seconds % 60);
}

std::string Countdown::MinutesSeconds(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    return TwoDigits(seconds % 3600 / 60) + ":" + TwoDigits(seconds % 60);
}

std::string Countdown::HoursOrMinutes(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    const std::int64_t hours = seconds / 3600;
    // 3700 seconds give "01:01" as hours and minutes, while 3599 fall through to "59:59" as
    // minutes and seconds.
    if (hours != 0) return TwoDigits(hours) + ":" + TwoDigits(seconds % 3600 / 60);
    return MinutesSeconds(seconds);
}

}  // namespace twinsight
