#pragma once

#include <cstdint>

namespace twinsight {

class Text;

// The lives counter as every screen shows it: the heart count with the time
// to the next life or "Full", or "∞" with the time left of unlimited lives.
// The map's lives panel and its stand-ins on popups show it the same way;
// only the map's panel grants lives.
class LivesCounter {
  public:
    // The heart count's font sizes: a number, and the wider "∞".
    static constexpr float kCountFont = 34.0f;
    static constexpr float kInfinityFont = 52.0f;

    // Shows the counter in the given texts, either may be null.
    static void Show(Text* count, Text* timer);
    // Seconds since the regeneration clock started (never negative).
    static std::int64_t SinceLastLife();
};

}  // namespace twinsight
