#include "platform/Clock.h"

#include <atomic>
#include <mutex>

namespace twinsight {

namespace {
std::mutex& ClockMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<Clock>& ClockSlot() {
    static std::shared_ptr<Clock> slot = std::make_shared<SystemClock>();
    return slot;
}
}  // namespace

Clock& Clock::Current() {
    std::lock_guard<std::mutex> lock(ClockMutex());
    return *ClockSlot();
}

void Clock::Set(std::shared_ptr<Clock> clock) {
    std::lock_guard<std::mutex> lock(ClockMutex());
    ClockSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

double SystemClock::UnixSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::MonotonicSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace twinsight
