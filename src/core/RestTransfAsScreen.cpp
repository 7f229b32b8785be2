/*
 * Stretches the view's rectangle on start and does nothing when there is no view.
 */
#include "core/RestTransfAsScreen.h"

#include "platform/engine/Templates.h"
#include "platform/engine/View.h"

namespace twinsight {

void RestTransfAsScreen::Start() {
    if (View* view = GetView()) view->Rect().Stretch();
}

TS_REGISTER_COMPONENT(RestTransfAsScreen)

}  // namespace twinsight
