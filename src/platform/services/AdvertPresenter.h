#pragma once

#include <functional>

namespace twinsight {

// What puts an advert on screen: the game installs one (the house advert, a
// full-screen card of the game's own art with a countdown and a close button
// after it). The advertising layer calls Present on the UI thread and waits
// for the three callbacks, which may be called from the UI thread; the layer
// turns each into a notification on its own thread. Without a presenter the
// layer plays the advert on its own (opened, the countdown, closed).
class AdvertPresenter {
  public:
    struct Session {
        bool rewarded = false;
        // Seconds of real time before the reward is earned and the close
        // button appears.
        double countdownSeconds = 0;
        // The close button is there from the start (a rewarded advert then
        // closes without its reward when closed early).
        bool closableEarly = false;
        std::function<void()> opened;
        // Rewarded adverts only: the countdown ran out.
        std::function<void()> earned;
        std::function<void()> closed;
    };

    virtual ~AdvertPresenter() = default;
    virtual void Present(Session session) = 0;
};

}  // namespace twinsight
