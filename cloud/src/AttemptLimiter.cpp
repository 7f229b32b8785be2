#include "AttemptLimiter.h"

#include <algorithm>

namespace twinsight::cloud {

int64_t AttemptLimiter::RetryAfter(const std::string& key, int64_t now) {
    if (limit_ <= 0) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = windows_.find(key);
    if (it == windows_.end() || now >= it->second.start + window_ || now < it->second.start)
        return 0;
    if (it->second.attempts < limit_) return 0;
    return std::max<int64_t>(1, it->second.start + window_ - now);
}

void AttemptLimiter::Count(const std::string& key, int64_t now) {
    if (limit_ <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (windows_.size() >= kMaxKeys) Prune(now);
    Window& w = windows_[key];
    // A window that has ended, or one from a clock that went back, starts anew.
    if (w.attempts == 0 || now >= w.start + window_ || now < w.start) w = Window{now, 0};
    ++w.attempts;
}

void AttemptLimiter::Clear(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    windows_.erase(key);
}

void AttemptLimiter::Prune(int64_t now) {
    for (auto it = windows_.begin(); it != windows_.end();)
        it = now >= it->second.start + window_ ? windows_.erase(it) : std::next(it);
    // Still full: every window is current. Dropping them all lets the flood
    // start over, which costs it as much as it costs us; memory stays bounded.
    if (windows_.size() >= kMaxKeys) windows_.clear();
}

}  // namespace twinsight::cloud
