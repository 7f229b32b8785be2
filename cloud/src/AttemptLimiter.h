#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace twinsight::cloud {

// Counts attempts per key (an address, an account) in fixed windows of time,
// so that sign-in and sign-up cannot be tried without end: once a key has
// used its attempts, further ones are refused until its window ends. Keys
// whose window has ended are forgotten, and the map never grows past
// kMaxKeys (a flood of new keys finds the oldest windows gone).
class AttemptLimiter {
  public:
    static constexpr size_t kMaxKeys = 100000;

    AttemptLimiter(int limit, int64_t windowSeconds) : limit_(limit), window_(windowSeconds) {}

    // Seconds until key may try again at `now` (0 when it may try now). Does
    // not count an attempt.
    int64_t RetryAfter(const std::string& key, int64_t now);
    // Counts one attempt of key at now.
    void Count(const std::string& key, int64_t now);
    // Forgets key's attempts (a success that proves the caller).
    void Clear(const std::string& key);

  private:
    struct Window {
        int64_t start = 0;
        int attempts = 0;
    };
    void Prune(int64_t now);

    const int limit_;
    const int64_t window_;
    std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
};

}  // namespace twinsight::cloud
