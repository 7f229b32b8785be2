#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace twinsight {

// The device clock: wall time in seconds since the Unix epoch (UTC) and a
// monotonic clock for measuring intervals. Game code asks the clock set
// here, so tests can replace it with a ManualClock and move time by hand.
class Clock {
  public:
    virtual ~Clock() = default;
    // Wall-clock time, seconds since 1970-01-01 00:00:00 UTC, with fraction.
    virtual double UnixSeconds() const = 0;
    // Monotonic seconds from an arbitrary origin.
    virtual double MonotonicSeconds() const = 0;

    // The clock in force (a SystemClock unless a test set another). The
    // reference stays valid for the whole run, also after a later Set.
    static Clock& Current();
    // Replaces the clock in force; nullptr restores the system clock.
    static void Set(std::shared_ptr<Clock> clock);
};

// The real device clock.
class SystemClock : public Clock {
  public:
    double UnixSeconds() const override;
    double MonotonicSeconds() const override;
};

// A clock that only moves when told to; for tests and simulations. Safe to
// read from server or worker threads while a test moves it.
class ManualClock : public Clock {
  public:
    explicit ManualClock(double unixSeconds = 1767225600.0) : unix_(unixSeconds) {}
    double UnixSeconds() const override { return unix_.load(); }
    double MonotonicSeconds() const override { return monotonic_.load(); }
    void Advance(double seconds) {
        unix_.store(unix_.load() + seconds);
        monotonic_.store(monotonic_.load() + seconds);
    }
    void SetUnixSeconds(double seconds) { unix_.store(seconds); }

  private:
    std::atomic<double> unix_;
    std::atomic<double> monotonic_{0.0};
};

}  // namespace twinsight
