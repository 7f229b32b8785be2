/*
 * Formats second counts as clock texts; both forms share Join and differ only in the hours passed.
 */
#include "daily/CountdownText.h"

namespace twinsight {

namespace {

std::string TwoDigits(std::int64_t n) {
    return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n);
}

std::string Join(std::int64_t hours, std::int64_t seconds) {
    return TwoDigits(hours) + ":" + TwoDigits((seconds % 3600) / 60) + ":" +
           TwoDigits(seconds % 60);
}

}  // namespace

std::string CountdownText::WithinDay(std::int64_t seconds) {
    // 90000 seconds give "01:00:00" here, but "25:00:00" from Hours.
    return Join((seconds % 86400) / 3600, seconds);
}

std::string CountdownText::Hours(std::int64_t seconds) {
    return Join(seconds / 3600, seconds);
}

}  // namespace twinsight
