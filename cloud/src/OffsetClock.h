#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/Clock.h"

namespace twinsight::cloud {

// The cloud's clock moved by an operator, for trying the game against a
// server whose day changes under it (`serve --clock-offset-file FILE`, off
// unless given): the wall clock plus the seconds written in FILE (a number,
// negative moves back; a missing or unreadable file counts 0). The file is
// read again when it changes, looked at at most five times a second, so a
// script moves the clock of a running server by rewriting it. The monotonic
// clock is the wall's own: intervals never jump.
class OffsetClock : public Clock {
  public:
    explicit OffsetClock(std::filesystem::path file, std::shared_ptr<Clock> wall);
    double UnixSeconds() const override;
    double MonotonicSeconds() const override { return wall_->MonotonicSeconds(); }
    // The offset in force now, in seconds.
    double Offset() const;

  private:
    void Refresh() const;

    std::filesystem::path file_;
    std::shared_ptr<Clock> wall_;
    mutable std::mutex mutex_;
    mutable double offset_ = 0;
    mutable double lookedAt_ = -1e18;
    mutable std::filesystem::file_time_type seen_{};
};

}  // namespace twinsight::cloud
