#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>

namespace twinsight {

// The timed special offer "promo1", from "offers/promo1": its discount, how
// long one showing lasts, its step, and the prize it grants. All zero until
// the key has loaded.
class Promo1 {
  public:
    struct Prize {
        std::int32_t coins = 0;
        std::int32_t frozen = 0;
        std::int32_t hint = 0;
        std::int32_t radar = 0;
        std::int32_t lives = 0;
    };

    Promo1() = default;
    // Loaded form: discount 35, duration 10800, step 15 unless given; the
    // prize amounts come from the "prize" object (0 when absent).
    explicit Promo1(const nlohmann::json& data);

    // Whether the offer runs at `serverTime` for a period that began at
    // `promoTimer`: it runs `duration` seconds from the timer, then rests a
    // day; after that `restartTimer(serverTime)` is called to start a new
    // period, which counts as active. On the profile's own timer this is
    // User::IsPromo1Active (the profile sits above the configuration).
    bool IsActive(std::int64_t serverTime, std::int64_t promoTimer,
                  const std::function<void(std::int64_t)>& restartTimer) const;

    float discount = 0;
    std::int64_t duration = 0;
    std::int32_t step = 0;
    Prize prize;
};

}  // namespace twinsight
