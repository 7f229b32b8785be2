#include "platform/services/PushKeyMaker.h"

namespace twinsight {

namespace {
const char kAlphabet[] = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
}

PushKeyMaker::PushKeyMaker(RandomDigit random) : random_(std::move(random)) {
    if (!random_) engine_.seed(std::random_device{}());
}

std::string PushKeyMaker::Next(int64_t unixMillis) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A clock before the epoch would index outside the alphabet.
    if (unixMillis < 0) unixMillis = 0;
    // A clock that steps back must not break the order of keys.
    if (unixMillis < lastMillis_) unixMillis = lastMillis_;
    bool sameTime = unixMillis == lastMillis_;
    lastMillis_ = unixMillis;
    if (!sameTime) {
        for (int& r : lastRandom_)
            r = (random_ ? random_() : static_cast<int>(engine_() % 64)) & 63;
    } else {
        int i = 11;
        while (i >= 0 && lastRandom_[i] == 63) lastRandom_[i--] = 0;
        if (i >= 0) {
            ++lastRandom_[i];
        } else {
            // Every random digit rolled over: borrow the next millisecond so
            // the key still sorts after the last one.
            ++lastMillis_;
        }
    }
    char out[20];
    int64_t t = lastMillis_;
    for (int i = 7; i >= 0; --i) {
        out[i] = kAlphabet[t % 64];
        t /= 64;
    }
    for (int i = 0; i < 12; ++i) out[8 + i] = kAlphabet[lastRandom_[i]];
    return std::string(out, 20);
}

bool PushKeyMaker::IsPushKey(std::string_view text) {
    if (text.size() != 20) return false;
    for (char c : text)
        if (std::string_view(kAlphabet).find(c) == std::string_view::npos) return false;
    return true;
}

}  // namespace twinsight
