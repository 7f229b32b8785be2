/*
 * Saves where a panel ended up in world space, from a routine that the panel itself runs.
 */
#include "map/PanelPosition.h"

#include "content/Config.h"
#include "platform/engine/Component.h"
#include "platform/engine/View.h"

namespace twinsight {

void PanelPosition::RecordAfterFirstFrame(Component& panel, Panel which) {
    // Panel and kind are passed as parameters because a coroutine keeps copies of those, whereas
    // captures would be gone with the temporary lambda.
    panel.StartRoutine([](Component* owner, Panel kind) -> Routine {
        co_await WaitEndOfFrame();
        View* view = owner->GetView();
        if (!view) co_return;
        const Vec3 at = view->WorldPosition();
        float& x = kind == Panel::Coins ? Config::main_coins_pannel_position_x
                                        : Config::main_lives_pannel_position_x;
        float& y = kind == Panel::Coins ? Config::main_coins_pannel_position_y
                                        : Config::main_lives_pannel_position_y;
        float& z = kind == Panel::Coins ? Config::main_coins_pannel_position_z
                                        : Config::main_lives_pannel_position_z;
        // All three must be zero to count as unset: a stored (0, 120, 0) is kept.
        if (x == 0 && y == 0 && z == 0) {
            x = at.x;
            y = at.y;
            z = at.z;
        }
    }(&panel, which));
}

}  // namespace twinsight
