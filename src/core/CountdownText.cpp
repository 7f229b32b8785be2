/*
 * Formats second counts as clock texts. The public formatters first clamp their input to zero,
 * then split it with integer division and remainder, and TwoDigits pads each part.
 */
#include "core/CountdownText.h"

#include <algorithm>

namespace twinsight {

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;

// Hours come in ready-made because the callers differ only there: for 90061 seconds WithinDay
// passes 1 and gives "01:01:01", while Hours passes 25 and gives "25:01:01".
std::string Join(std::int64_t hours, std::int64_t seconds) {
    return CountdownText::TwoDigits(hours) + ":" + CountdownText::TwoDigits(seconds % kHour / 60) +
           ":" + CountdownText::TwoDigits(seconds % 60);
}

}  // namespace

std::string CountdownText::TwoDigits(std::int64_t value) {
    std::string digits = std::to_string(value);
    return digits.size() < 2 ? "0" + digits : digits;
}

std::string CountdownText::WithinDay(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    return Join(seconds % kDay / kHour, seconds);
}

std::string CountdownText::Hours(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    return Join(seconds / kHour, seconds);
}

std::string CountdownText::MinutesSeconds(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    return TwoDigits(seconds % kHour / 60) + ":" + TwoDigits(seconds % 60);
}

std::string CountdownText::HoursOrMinutes(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    const std::int64_t hours = seconds / kHour;
    // The format switches at one hour: 3600 gives "01:00" as hours and minutes, 3599 gives "59:59"
    // as minutes and seconds.
    if (hours != 0) return TwoDigits(hours) + ":" + TwoDigits(seconds % kHour / 60);
    return MinutesSeconds(seconds);
}

}  // namespace twinsight
