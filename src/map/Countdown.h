#pragma once

#include <cstdint>
#include <string>

namespace twinsight {

// The countdown texts of the map: whole hours, minutes and seconds, each
// truncated and written with at least two digits, joined by ":". Negative
// spans count as zero.
class Countdown {
  public:
    // "hh:mm:ss"; hours are not reduced modulo a day (100:00:00 is possible).
    static std::string HoursMinutesSeconds(std::int64_t seconds);
    // "mm:ss" of the span within its hour.
    static std::string MinutesSeconds(std::int64_t seconds);
    // The unlimited-lives timer: "hh:mm" while whole hours remain, else "mm:ss".
    static std::string HoursOrMinutes(std::int64_t seconds);
    // At least two digits: 7 → "07", 123 → "123".
    static std::string TwoDigits(std::int64_t value);
};

}  // namespace twinsight
