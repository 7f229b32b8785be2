/*
 * Finds the map's own coins or lives panel in the scene and stores where it stands in the Config
 * positions. Both paths leave out whatever lies inside the popup layer, so a popup's counter is
 * neither returned as the map's panel nor recorded in its place.
 */
#include "ui/PanelPosition.h"

#include <vector>

#include "content/Config.h"
#include "platform/engine/Component.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/View.h"
#include "ui/CounterPanel.h"
#include "ui/PopupsManager.h"

namespace twinsight {

namespace {

// References into Config, so assigning to a field changes the configuration itself, even through a
// const Record.
struct Record {
    float& x;
    float& y;
    float& z;
};

Record RecordOf(PanelPosition::Panel which) {
    if (which == PanelPosition::Panel::Coins)
        return {Config::main_coins_pannel_position_x, Config::main_coins_pannel_position_y,
                Config::main_coins_pannel_position_z};
    return {Config::main_lives_pannel_position_x, Config::main_lives_pannel_position_y,
            Config::main_lives_pannel_position_z};
}

bool InPopupLayer(const View* view) {
    return view->IsInside(PopupsManager::Layer());
}

View* ShownPanel(View& root, PanelPosition::Panel which) {
    std::vector<CounterPanel*> panels;
    root.GetComponentsInChildren(panels);
    for (CounterPanel* panel : panels) {
        View* view = panel->GetView();
        // Tests for active, not for hidden: PanelStandIn hides the panel with SetHidden and must
        // find it again here to show it once more.
        if (panel->Which() == which && !InPopupLayer(view) && view->ActiveInHierarchy())
            return view;
    }
    return nullptr;
}

}  // namespace

View* PanelPosition::OnMap(Panel which) {
    View* root = Scenes::Main().Root();
    if (!root) return nullptr;
    return ShownPanel(*root, which);
}

void PanelPosition::RecordAtEndOfFrame(Component& panel, Panel which) {
    panel.StartRoutine([](Component* owner, Panel kind) -> Routine {
        co_await WaitEndOfFrame();
        const View* view = owner->GetView();
        // Checked after the wait, as the view's state at the end of the frame is what counts.
        if (!view || InPopupLayer(view)) co_return;
        const Vec3 at = view->WorldPosition();
        const Record record = RecordOf(kind);
        record.x = at.x;
        record.y = at.y;
        record.z = at.z;
    }(&panel, which));
}

}  // namespace twinsight
