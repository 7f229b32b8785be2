#pragma once

#include "platform/engine/LinearLayoutGroup.h"

namespace twinsight {

// Stacks the children top to bottom (leaderboard rows, settings lines).
// Template: {"type": "VerticalLayoutGroup", "spacing": 8, "padding": 10,
// "childAlignment": "UpperCenter", "stretchChildren": true,
// "fitContent": true} (see LinearLayoutGroup and LayoutGroup).
class VerticalLayoutGroup : public LinearLayoutGroup {
  public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
    std::string TypeName() const override { return "VerticalLayoutGroup"; }
};

}  // namespace twinsight
