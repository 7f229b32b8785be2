#pragma once

#include <functional>

namespace twinsight {

// The game's frames in the browser: the page calls `frame` before each
// repaint (requestAnimationFrame), as a desktop loop would call it in turn.
// The page must not be blocked, so Run hands the frames over and does not
// return to its caller: what the caller holds must live on beyond it.
class BrowserMainLoop {
  public:
    [[noreturn]] static void Run(std::function<void()> frame);
    // The mean time `frame` took over the last frames, in milliseconds (what
    // a frame costs here, whatever the display's rate); 0 before any.
    static double MeanFrameMilliseconds();
};

}  // namespace twinsight
