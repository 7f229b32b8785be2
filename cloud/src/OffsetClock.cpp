/*
 * Adds the number of seconds in a file to the wall clock: UnixSeconds asks Offset, which refreshes
 * the cached number under the mutex before returning it.
 */
#include "OffsetClock.h"

#include <fstream>
#include <string>

namespace twinsight::cloud {

namespace {
constexpr double kLookEverySeconds = 0.2;
}

OffsetClock::OffsetClock(std::filesystem::path file, std::shared_ptr<Clock> wall)
    : file_(std::move(file)), wall_(std::move(wall)) {}

void OffsetClock::Refresh() const {
    const double now = wall_->MonotonicSeconds();
    // Timed by the monotonic clock, which the offset does not move. The first call gets through
    // because lookedAt_ starts far in the past.
    if (now - lookedAt_ < kLookEverySeconds) return;
    lookedAt_ = now;
    std::error_code error;
    const auto changed = std::filesystem::last_write_time(file_, error);
    if (error) {
        offset_ = 0;
        return;
    }
    if (changed == seen_) return;
    seen_ = changed;
    std::ifstream in(file_);
    double seconds = 0;
    // Text that does not start with a number counts as 0; 86400 moves the clock one day on.
    offset_ = (in >> seconds) ? seconds : 0;
}

double OffsetClock::Offset() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Refresh();
    return offset_;
}

double OffsetClock::UnixSeconds() const {
    return wall_->UnixSeconds() + Offset();
}

}  // namespace twinsight::cloud
