// The clock an operator moves (`serve --clock-offset-file`): the wall clock
// plus the seconds in the file, read again when the file changes.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "OffsetClock.h"
#include "support/TempDir.h"

namespace twinsight::cloud {
namespace {

TEST(OffsetClockTest, FollowsTheFileAndCountsNothingWithoutOne) {
    testing::TempDir dir;
    const auto file = dir.path() / "offset";
    auto wall = std::make_shared<ManualClock>(1767225600.0);
    OffsetClock clock(file, wall);
    EXPECT_EQ(clock.UnixSeconds(), 1767225600.0) << "no file: no offset";
    const struct {
        const char* text;
        double offset;
    } cases[] = {{"86400", 86400}, {"-3600", -3600}, {"not a number", 0}, {"12.5\n", 12.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(file, std::ios::trunc) << c.text;
        // A change is seen at the next look, at most a fifth of a second on.
        wall->Advance(0.25);
        std::filesystem::last_write_time(
            file, std::filesystem::last_write_time(file) + std::chrono::milliseconds(1));
        EXPECT_DOUBLE_EQ(clock.UnixSeconds(), wall->UnixSeconds() + c.offset);
        EXPECT_DOUBLE_EQ(clock.MonotonicSeconds(), wall->MonotonicSeconds());
    }
}

}  // namespace
}  // namespace twinsight::cloud
