#pragma once

#include "platform/engine/Component.h"

namespace twinsight {

// Put on the coins counter of a prize popup that the map shows (the daily
// bonus, the Facebook prize): the popup's dim would darken the map's coins
// panel, so while this counter shows it lies exactly over that panel and
// the dimmed panel beneath is hidden. The player sees one counter, lit,
// where it always is, and the prize's coins land on it. Away from the map
// (no coins panel in the scene) the counter keeps its place in the popup.
class CoinsPanelStandIn : public Component {
  public:
    std::string TypeName() const override { return "CoinsPanelStandIn"; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnScreenResized() override;

  private:
    // The map's coins panel, outside the popup layer; null when none shows.
    static View* MapPanel();
    // Lies over the map's panel and hides it.
    void Cover();
    Routine CoverAfterLayout();
};

}  // namespace twinsight
