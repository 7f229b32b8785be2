#pragma once

#include <functional>

#include "content/Boosters.h"

namespace twinsight {

class BoosterView;
class View;

// A pressable copy of a booster button laid over the real one by the
// tutorial and aiming popups, so the button stays lit above their dark
// cover. Pressing the copy runs its close callback once.
class BoosterCopy {
  public:
    // The copy of the first shown booster button of `type`, made under
    // `parent` at that button's place; null when there is none.
    static BoosterView* Make(View& parent, Boosters::Type type, std::function<void()> onClose);
    // Lays `copy` over the shown button it stands for again (the window took
    // another size and the play screen another layout).
    static void Place(BoosterView& copy);
};

}  // namespace twinsight
