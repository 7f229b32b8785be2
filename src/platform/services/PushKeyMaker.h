#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <string_view>

namespace twinsight {

// Makes the keys of pushed children, for the cloud server and for the game
// alike: 20 characters, 8 encoding the time in milliseconds and 12 random,
// from an alphabet in byte order, so keys sort in creation order. Within one
// millisecond (or when the clock steps back) the random part counts up, so
// those keys keep their order too. Safe to call from several threads.
class PushKeyMaker {
  public:
    // Gives a random number from 0 to 63.
    using RandomDigit = std::function<int()>;

    // Draws the random part from `random`; without one, from a generator
    // seeded by the system's random device.
    explicit PushKeyMaker(RandomDigit random = {});

    // A new key for the time given in milliseconds since the epoch.
    std::string Next(int64_t unixMillis);
    // True when text has the shape of a push key.
    static bool IsPushKey(std::string_view text);

  private:
    std::mutex mutex_;
    RandomDigit random_;
    std::mt19937_64 engine_;
    int64_t lastMillis_ = -1;
    int lastRandom_[12] = {};
};

}  // namespace twinsight
