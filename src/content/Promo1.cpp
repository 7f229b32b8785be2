/*
 * Reads the offer's settings and decides from two timestamps whether it is running, resting or due
 * to restart.
 */
#include "content/Promo1.h"

#include "content/ConfigValue.h"

namespace twinsight {

Promo1::Promo1(const nlohmann::json& data) {
    discount = ConfigValue::Float(data, "discount", 35);
    duration = ConfigValue::Int64(data, "duration", 10800);
    step = ConfigValue::Int(data, "step", 15);
    if (const auto* p = ConfigValue::Member(data, "prize"); p && p->is_object()) {
        prize.coins = ConfigValue::Int(*p, "coins", 0);
        prize.frozen = ConfigValue::Int(*p, "frozen", 0);
        prize.hint = ConfigValue::Int(*p, "hint", 0);
        prize.radar = ConfigValue::Int(*p, "radar", 0);
        prize.lives = ConfigValue::Int(*p, "lives", 0);
    }
}

bool Promo1::IsActive(std::int64_t serverTime, std::int64_t promoTimer,
                      const std::function<void(std::int64_t)>& restartTimer) const {
    const std::int64_t end = promoTimer + duration;
    if (end > serverTime) return true;
    // With a timer of 0 and a duration of 10800, the rest begins at 10800 and the offer restarts
    // from 97200 on.
    if (serverTime - end < 86400) return false;
    // Without a callback the answer is still true, but no new start is recorded.
    if (restartTimer) restartTimer(serverTime);
    return true;
}

}  // namespace twinsight
