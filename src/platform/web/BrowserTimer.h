#pragma once

#include <functional>

namespace twinsight {

// Work for later on the page's own thread. The browser game has no threads
// (the page is not cross-origin isolated), so the platform's waits that run
// on helper threads on the desktop — reconnecting a listener, the silence
// watch of event streams, reopening push topics, the advert layer's delays —
// are browser timers here. Callbacks run on the UI thread, between frames.
class BrowserTimer {
  public:
    // Runs `work` once, `seconds` from now (0: as soon as the page is idle).
    static void After(double seconds, std::function<void()> work);
    // Runs `work` every `seconds` for as long as the page lives.
    static void Every(double seconds, std::function<void()> work);
};

}  // namespace twinsight
