#pragma once

#include "ui/PanelStandIn.h"

namespace twinsight {

class Text;

// Put on the lives counter of a popup the map shows (the shop): it stands in
// for the map's lives panel (see PanelStandIn) and shows, every frame, what
// that panel shows: the heart count with the time to the next life or
// "Full", or "∞" with the time left of unlimited lives.
class LivesPanelStandIn : public PanelStandIn {
  public:
    LivesPanelStandIn() : PanelStandIn(PanelPosition::Panel::Lives) {}
    std::string TypeName() const override { return "LivesPanelStandIn"; }
    void Bind(FieldBinder& binder) override;

    Text* heartCount = nullptr;
    Text* timerLabel = nullptr;

  protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace twinsight
