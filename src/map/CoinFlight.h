#pragma once

#include "platform/engine/Vector.h"

namespace twinsight {

class View;

// A handful of coins flying from one point to another inside a view (a
// prize popup), along gentle arcs with a small stagger, each removed when it
// lands. The coins are views of their own under `parent`; they go away
// with it.
class CoinFlight {
  public:
    static constexpr int kCoins = 10;
    static constexpr double kSeconds = 0.9;
    static constexpr double kStagger = 0.06;
    static constexpr float kCoinSize = 56.0f;

    // `from` and `to` are local positions in `parent`.
    static void FlyGroup(View& parent, Vec3 from, Vec3 to);
};

}  // namespace twinsight
