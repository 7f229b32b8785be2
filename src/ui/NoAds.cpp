/*
 * Fills in the notice's text on waking, then on each Show drops the notice into place with a tween
 * whose completion starts a routine that hides it, about 2.2 seconds after the call.
 */
#include "ui/NoAds.h"

#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(NoAds)

void NoAds::Bind(FieldBinder& binder) {
    binder.Bind("label", label);
}

void NoAds::Awake() {
    ScreenText::Set(label, ScreenText::Localized("popup_common:no_ads"));
}

void NoAds::Show() {
    View* view = GetView();
    view->SetActive(true);
    view->SetWorldPosition({0, 1, 0});
    Tweens::Main().MoveLocal(view, {0, 0, 0}, 0.2).SetEase(Ease::Linear).OnComplete([this] {
        // The view is passed as a parameter, not captured: a coroutine keeps its parameters across
        // co_await, while this temporary lambda and its captures would be gone by then.
        StartRoutine([](View* shown) -> Routine {
            co_await WaitSeconds(2.0);
            shown->SetActive(false);
        }(GetView()));
    });
}

}  // namespace twinsight
