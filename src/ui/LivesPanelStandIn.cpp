/*
 * Keeps a popup's lives counter current by passing its two bound texts to LivesCounter on enabling
 * and on each update, while the base class handles the placing over the map's panel.
 */
#include "ui/LivesPanelStandIn.h"

#include "platform/engine/FieldBinder.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "ui/LivesCounter.h"

namespace twinsight {

TS_REGISTER_COMPONENT(LivesPanelStandIn)

void LivesPanelStandIn::Bind(FieldBinder& binder) {
    binder.Bind("heartCount", heartCount);
    binder.Bind("timerLabel", timerLabel);
}

void LivesPanelStandIn::OnEnable() {
    // The base call must stay: it lays this copy over the map's panel and hides that one.
    PanelStandIn::OnEnable();
    // Right from the first picture, not the template's numbers.
    LivesCounter::Show(heartCount, timerLabel);
}

void LivesPanelStandIn::Update() {
    LivesCounter::Show(heartCount, timerLabel);
}

}  // namespace twinsight
