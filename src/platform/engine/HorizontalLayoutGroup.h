#pragma once

#include "platform/engine/LinearLayoutGroup.h"

namespace twinsight {

// Lines the children up left to right (booster buttons, the cards of a
// horizontal scroll view). Template: {"type": "HorizontalLayoutGroup",
// "spacing": 8, "padding": [10, 10, 0, 0], "childAlignment": "MiddleLeft",
// "stretchChildren": false, "fitContent": true} (see LinearLayoutGroup and
// LayoutGroup).
class HorizontalLayoutGroup : public LinearLayoutGroup {
  public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
    std::string TypeName() const override { return "HorizontalLayoutGroup"; }
};

}  // namespace twinsight
