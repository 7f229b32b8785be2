#pragma once

#include "platform/engine/Component.h"
#include "ui/PanelPosition.h"

namespace twinsight {

// A popup's copy of one of the map's top bar panels (the coins of the daily
// bonus, the Facebook prize and the shop; the shop's lives). The popup's dim
// would darken the map's panel, so while the copy shows it lies exactly over
// that panel, of the same size on screen at every screen shape, and the
// dimmed panel beneath is hidden: the player sees one counter, lit, where it
// always is. Away from the map (no such panel in the scene) the copy keeps
// its place in the popup.
class PanelStandIn : public Component {
  protected:
    explicit PanelStandIn(PanelPosition::Panel which) : which_(which) {}

    void OnEnable() override;
    void OnDisable() override;
    void OnScreenResized() override;

  private:
    // Lies over the map's panel and hides it.
    void Cover();
    Routine CoverAfterLayout();

    PanelPosition::Panel which_;
};

}  // namespace twinsight
