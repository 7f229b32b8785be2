/*
 * Asks the view, if there is one, to stretch over its parent at start.
 */
#include "core/RestTransfAsScreen.h"

#include "platform/engine/Templates.h"
#include "platform/engine/View.h"

namespace twinsight {

TS_REGISTER_COMPONENT(RestTransfAsScreen)

void RestTransfAsScreen::Start() {
    if (View* view = GetView()) view->Rect().Stretch();
}

}  // namespace twinsight
