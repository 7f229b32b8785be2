#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/ExploreCheck.h"
#include "core/Subscription.h"

namespace twinsight {

// Input never reaches a view under a dialog or an overlay: the topmost view
// taking pointers under the point (or the dialog's own dim) owns a press.
// The pictures of a match read the frame's touches, so this is where a
// press can leak: a find or a miss the player makes must come from a press
// (or its release) that the engine gave to a picture, from a hint the
// player used or from a key — not from a press on a dialog, its dim, the
// chat or settings panel lying over the right picture, or a button. What a
// press belongs to is read from the engine's own dispatch in the frame that
// handled it, not guessed when it was queued: a dialog that closed or
// opened in between owns it or not as the engine saw it.
class PressOwnerCheck : public ExploreCheck {
  public:
    PressOwnerCheck();
    std::string Id() const override { return "presses"; }
    std::string Name() const override { return "a press belongs to the topmost view under it"; }
    void Doing(const ExploreStep& step, long frame) override;
    void AfterFrame(long frame) override;
    std::optional<std::string> AfterStep(const ExploreStep& step, ExploreDriver& driver) override;

  private:
    // Something the player did that a find or miss may come from.
    struct Source {
        long frame;
        bool mayFind;
        std::string what;
        std::string step;
    };
    void Remember(long frame, bool mayFind, std::string what);
    // A find or miss of the player's, heard in a frame; judged once that
    // frame's presses are known.
    void Counted(const char* what);
    void Judge(const std::string& what);

    std::deque<Source> inputs_;
    std::vector<std::string> heard_;
    long frame_ = 0;
    std::string step_;
    std::optional<std::string> broken_;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
