#pragma once

#include "platform/engine/Component.h"
#include "ui/PanelPosition.h"

namespace twinsight {

// The base of the map's counter panels (coins, lives): the screens that show
// over the map find the panel of a kind by it (PanelPosition::OnMap) without
// knowing the map's own classes.
class CounterPanel : public Component {
  public:
    explicit CounterPanel(PanelPosition::Panel which) : which_(which) {}
    PanelPosition::Panel Which() const { return which_; }

  private:
    PanelPosition::Panel which_;
};

}  // namespace twinsight
