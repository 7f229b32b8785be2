#include "PushKeys.h"

#include <sodium.h>

namespace twinsight::cloud {

namespace {
const char kAlphabet[] = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
}

std::string PushKeys::Next(int64_t unixMillis) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A clock that steps back must not break the order of keys.
    if (unixMillis < lastMillis_) unixMillis = lastMillis_;
    bool sameTime = unixMillis == lastMillis_;
    lastMillis_ = unixMillis;
    char out[20];
    int64_t t = unixMillis;
    for (int i = 7; i >= 0; --i) {
        out[i] = kAlphabet[t % 64];
        t /= 64;
    }
    if (!sameTime) {
        for (int& r : lastRandom_) r = static_cast<int>(randombytes_uniform(64));
    } else {
        int i = 11;
        while (i >= 0 && lastRandom_[i] == 63) {
            lastRandom_[i] = 0;
            --i;
        }
        if (i >= 0) ++lastRandom_[i];
    }
    for (int i = 0; i < 12; ++i) out[8 + i] = kAlphabet[lastRandom_[i]];
    return std::string(out, 20);
}

bool PushKeys::IsPushKey(const std::string& text) {
    if (text.size() != 20) return false;
    for (char c : text)
        if (std::string_view(kAlphabet).find(c) == std::string_view::npos) return false;
    return true;
}

}  // namespace twinsight::cloud
