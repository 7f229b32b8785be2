#include "ui/PanelPosition.h"

#include <vector>

#include "content/Config.h"
#include "map/CoinsPanel.h"
#include "map/LivesPanel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/View.h"
#include "ui/PopupsManager.h"

namespace twinsight {

namespace {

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

template <class PanelType>
View* ShownPanel(View& root) {
    std::vector<PanelType*> panels;
    root.GetComponentsInChildren(panels);
    for (PanelType* panel : panels) {
        View* view = panel->GetView();
        if (!InPopupLayer(view) && view->ActiveInHierarchy()) return view;
    }
    return nullptr;
}

}  // namespace

View* PanelPosition::OnMap(Panel which) {
    View* root = Scenes::Main().Root();
    if (!root) return nullptr;
    return which == Panel::Coins ? ShownPanel<CoinsPanel>(*root) : ShownPanel<LivesPanel>(*root);
}

void PanelPosition::RecordAtEndOfFrame(Component& panel, Panel which) {
    panel.StartRoutine([](Component* owner, Panel kind) -> Routine {
        co_await WaitEndOfFrame();
        const View* view = owner->GetView();
        if (!view || InPopupLayer(view)) co_return;
        const Vec3 at = view->WorldPosition();
        const Record record = RecordOf(kind);
        record.x = at.x;
        record.y = at.y;
        record.z = at.z;
    }(&panel, which));
}

}  // namespace twinsight
