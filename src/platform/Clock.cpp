#include "platform/Clock.h"

#include <mutex>
#include <vector>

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
// Clocks replaced by Set stay alive: another thread may still be reading the
// reference Current handed out. Tests set a handful of clocks per run.
std::vector<std::shared_ptr<Clock>>& RetiredClocks() {
    static std::vector<std::shared_ptr<Clock>> retired;
    return retired;
}
}  // namespace

Clock& Clock::Current() {
    std::lock_guard<std::mutex> lock(ClockMutex());
    return *ClockSlot();
}

void Clock::Set(std::shared_ptr<Clock> clock) {
    std::lock_guard<std::mutex> lock(ClockMutex());
    RetiredClocks().push_back(ClockSlot());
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
