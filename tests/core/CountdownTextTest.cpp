#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/CountdownText.h"

namespace twinsight {
namespace {

// Each timer text for one span: two digits at least, truncated, negative
// spans shown as zero, hours within a day only where the screen asks.
TEST(CountdownText, EveryShapeOfTimer) {
    const struct {
        std::int64_t seconds;
        const char* withinDay;
        const char* hours;
        const char* minutesSeconds;
        const char* hoursOrMinutes;
    } cases[] = {
        {0, "00:00:00", "00:00:00", "00:00", "00:00"},
        {-5, "00:00:00", "00:00:00", "00:00", "00:00"},
        {59, "00:00:59", "00:00:59", "00:59", "00:59"},
        {3599, "00:59:59", "00:59:59", "59:59", "59:59"},
        {3600, "01:00:00", "01:00:00", "00:00", "01:00"},
        {86399, "23:59:59", "23:59:59", "59:59", "23:59"},
        {86400 + 61, "00:01:01", "24:01:01", "01:01", "24:01"},
        {2 * 86400 - 1, "23:59:59", "47:59:59", "59:59", "47:59"},
        {360000, "04:00:00", "100:00:00", "00:00", "100:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountdownText::WithinDay(c.seconds), c.withinDay) << c.seconds;
        EXPECT_EQ(CountdownText::Hours(c.seconds), c.hours) << c.seconds;
        EXPECT_EQ(CountdownText::MinutesSeconds(c.seconds), c.minutesSeconds) << c.seconds;
        EXPECT_EQ(CountdownText::HoursOrMinutes(c.seconds), c.hoursOrMinutes) << c.seconds;
    }
}

}  // namespace
}  // namespace twinsight
