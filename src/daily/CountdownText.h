#pragma once

#include <cstdint>
#include <string>

namespace twinsight {

// The countdown texts of the daily rewards and the offers: hours, minutes
// and seconds, each truncated, two digits with a leading "0", joined by ":".
class CountdownText {
  public:
    // Hours reduced modulo a day ("23:59:59" at most).
    static std::string WithinDay(std::int64_t seconds);
    // Hours not reduced ("47:59:59" on the first of two days).
    static std::string Hours(std::int64_t seconds);
};

}  // namespace twinsight
