#include "daily/CoinsPanelStandIn.h"

#include "map/PanelPosition.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"

namespace twinsight {

TS_REGISTER_COMPONENT(CoinsPanelStandIn)

View* CoinsPanelStandIn::MapPanel() {
    return PanelPosition::OnMap(PanelPosition::Panel::Coins);
}

void CoinsPanelStandIn::OnEnable() {
    Cover();
    // The map may still be laying out its top bar on the popup's first frame.
    StartRoutine(CoverAfterLayout());
}

void CoinsPanelStandIn::OnScreenResized() {
    Cover();
    StartRoutine(CoverAfterLayout());
}

Routine CoinsPanelStandIn::CoverAfterLayout() {
    co_await NextFrame();
    Cover();
}

void CoinsPanelStandIn::Cover() {
    // A routine of a counter hidden since it was started still comes here.
    if (!IsActiveAndEnabled()) return;
    View* panel = MapPanel();
    View* own = GetView();
    if (!panel || !own->Parent()) return;
    // Of the same size on screen as the panel, whatever the scales between.
    const Vec2 theirs = panel->LocalToCanvas().ScaleFactors();
    const Vec2 parents = own->Parent()->LocalToCanvas().ScaleFactors();
    own->Rect().SetSize(panel->Size());
    own->Rect().localScale = {parents.x > 0 ? theirs.x / parents.x : 1.0f,
                              parents.y > 0 ? theirs.y / parents.y : 1.0f};
    own->SetWorldPosition(panel->WorldPosition());
    panel->SetHidden(true);
}

void CoinsPanelStandIn::OnDisable() {
    if (View* panel = MapPanel()) panel->SetHidden(false);
}

}  // namespace twinsight
