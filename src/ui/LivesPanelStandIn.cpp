#include "ui/LivesPanelStandIn.h"

#include "map/LivesPanel.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"

namespace twinsight {

TS_REGISTER_COMPONENT(LivesPanelStandIn)

void LivesPanelStandIn::Bind(FieldBinder& binder) {
    binder.Bind("heartCount", heartCount);
    binder.Bind("timerLabel", timerLabel);
}

void LivesPanelStandIn::OnEnable() {
    PanelStandIn::OnEnable();
    // Right from the first picture, not the template's numbers.
    LivesPanel::ShowLives(heartCount, timerLabel);
}

void LivesPanelStandIn::Update() {
    LivesPanel::ShowLives(heartCount, timerLabel);
}

}  // namespace twinsight
