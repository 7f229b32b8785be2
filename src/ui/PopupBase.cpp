#include "ui/PopupBase.h"

#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupBase)

void PopupBase::Start() {
    if (Image* backdrop = GetView()->GetComponent<Image>())
        backdrop->color = Color{0.0f, 0.0f, 0.0f, 0.95f};
}

void PopupBase::OnDestroy() {
    if (!onDestroiDelegate) return;
    removed = true;
    // The delegate clears itself first; keep it alive while it runs.
    auto callback = onDestroiDelegate;
    callback();
}

}  // namespace twinsight
