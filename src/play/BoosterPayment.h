#pragma once

#include <cstdint>
#include <functional>

#include "content/Boosters.h"

namespace twinsight {

// Paying for a booster used in a match, the same for the hint button, the
// radar and the freeze picker: one from the player's stock, or else its
// price in coins (then a coin purchase record is kept), or else the shop
// opens with the price. Without a connection nothing is paid and the
// no-internet popup opens.
class BoosterPayment {
  public:
    // Exactly one of the two is called back: `paid` with the coins paid (0
    // when the stock paid), or `unpaid` when nothing was paid: the shop was
    // asked for because neither stock nor coins were enough, or there is
    // no connection. A caller that set something aside for the booster (an
    // aimed difference) lets it go in `unpaid`.
    static void Pay(Boosters::Type type, std::function<void(std::int32_t coinsPaid)> paid,
                    std::function<void()> unpaid = nullptr);
    // The coin purchase record of a booster bought in a match.
    static void SaveCoinPurchase(Boosters::Type type, std::int32_t price);
};

}  // namespace twinsight
