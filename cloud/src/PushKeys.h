#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>
#include <string>

namespace twinsight::cloud {

// Makes the keys of pushed children: 20 characters, 8 encoding the time in
// milliseconds and 12 random, from an alphabet in byte order, so keys sort in
// creation order. Within one millisecond the random part counts up, so even
// keys made in the same millisecond keep their order.
class PushKeys {
public:
    // A new key for the time given in milliseconds since the epoch.
    std::string Next(int64_t unixMillis);
    // True when text has the shape of a push key.
    static bool IsPushKey(const std::string& text);

private:
    std::mutex mutex_;
    int64_t lastMillis_ = -1;
    int lastRandom_[12] = {};
};

}  // namespace twinsight::cloud
