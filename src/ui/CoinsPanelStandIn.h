#pragma once

#include "ui/PanelStandIn.h"

namespace twinsight {

// Put on the coins counter of a popup the map shows (the daily bonus, the
// Facebook prize, the shop): it stands in for the map's coins panel (see
// PanelStandIn), and the popup's coins land on it. The popup sets the
// number.
class CoinsPanelStandIn : public PanelStandIn {
  public:
    CoinsPanelStandIn() : PanelStandIn(PanelPosition::Panel::Coins) {}
    std::string TypeName() const override { return "CoinsPanelStandIn"; }
};

}  // namespace twinsight
