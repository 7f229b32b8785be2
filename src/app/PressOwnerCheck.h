#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/ExploreCheck.h"
#include "core/Subscription.h"

namespace twinsight {

// Input never reaches a view under a dialog or an overlay: the topmost view
// taking pointers under the point (or the dialog's own dim) owns a press.
// The pictures of a match read raw touches, so this is where a press can
// leak: a find or a miss the player makes must come from a press that
// began on a picture (or on a booster: a hint finds) — not from one on a dialog, its dim, the chat
// or settings panel lying over the right picture, or a button.
class PressOwnerCheck : public ExploreCheck {
  public:
    PressOwnerCheck();
    std::string Id() const override { return "presses"; }
    std::string Name() const override { return "a press belongs to the topmost view under it"; }
    void Doing(const ExploreStep& step, long frame) override;
    std::optional<std::string> AfterStep(const ExploreStep& step, ExploreDriver& driver) override;

  private:
    struct Press {
        long frame;
        bool mayFind;
        std::string target;
        std::string step;
    };
    // A find or miss of the player's, heard in the frames of a step.
    void Counted(const char* what);

    std::deque<Press> presses_;
    long frame_ = 0;
    std::optional<std::string> broken_;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
