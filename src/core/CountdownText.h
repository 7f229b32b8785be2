#pragma once

#include <cstdint>
#include <string>

namespace twinsight {

// The countdown texts of every timer the screens show (the map's lives and
// tournament, the daily rewards, the offers): whole hours, minutes and
// seconds, each truncated and written with at least two digits, joined by
// ":". Negative spans count as zero.
class CountdownText {
  public:
    // "hh:mm:ss" with the hours reduced modulo a day ("23:59:59" at most).
    static std::string WithinDay(std::int64_t seconds);
    // "hh:mm:ss" with the hours not reduced ("47:59:59" on the first of two
    // days, 100:00:00 is possible).
    static std::string Hours(std::int64_t seconds);
    // "mm:ss" of the span within its hour.
    static std::string MinutesSeconds(std::int64_t seconds);
    // "hh:mm" while whole hours remain, else "mm:ss" (the unlimited-lives
    // timer).
    static std::string HoursOrMinutes(std::int64_t seconds);
    // At least two digits: 7 → "07", 123 → "123".
    static std::string TwoDigits(std::int64_t value);
};

}  // namespace twinsight
