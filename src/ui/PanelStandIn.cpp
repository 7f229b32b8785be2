#include "ui/PanelStandIn.h"

#include "platform/engine/View.h"

namespace twinsight {

void PanelStandIn::OnEnable() {
    Cover();
    // The map may still be laying out its top bar on the popup's first frame.
    StartRoutine(CoverAfterLayout());
}

void PanelStandIn::OnScreenResized() {
    Cover();
    StartRoutine(CoverAfterLayout());
}

Routine PanelStandIn::CoverAfterLayout() {
    co_await NextFrame();
    Cover();
}

void PanelStandIn::Cover() {
    // A routine of a counter hidden since it was started still comes here.
    if (!IsActiveAndEnabled()) return;
    View* panel = PanelPosition::OnMap(which_);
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

void PanelStandIn::OnDisable() {
    if (View* panel = PanelPosition::OnMap(which_)) panel->SetHidden(false);
}

}  // namespace twinsight
