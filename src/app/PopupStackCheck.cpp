/*
 * Walks the popup layer's children and reports the first name met twice among those staying; the
 * failure message lists that same set, in child order.
 */
#include "app/PopupStackCheck.h"

#include <set>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/View.h"
#include "ui/PopupBase.h"
#include "ui/PopupsManager.h"

namespace twinsight {

namespace {
// The popups of the layer that stay: not removed, not queued for removal.
template <class F>
void ForEachStaying(F&& visit) {
    View* layer = PopupsManager::Layer();
    if (!layer) return;
    for (size_t i = 0; i < layer->ChildCount(); ++i) {
        View* child = layer->Child(i);
        const auto* base = child->GetComponent<PopupBase>();
        // A closing popup can still be a child of the layer, so counting it would report a dialog
        // and its replacement as a duplicate.
        if (!base || base->removed || FrameLoop::Main().IsQueuedForDestroy(child)) continue;
        visit(*child);
    }
}
}  // namespace

std::string PopupStackCheck::Describe() {
    std::string text;
    ForEachStaying(
        [&text](const View& popup) { text += (text.empty() ? "" : ", ") + popup.Name(); });
    return text.empty() ? "none" : text;
}

std::optional<std::string> PopupStackCheck::AfterStep(const ExploreStep&, ExploreDriver&) {
    CountLook();
    std::set<std::string> seen;
    std::optional<std::string> twice;
    ForEachStaying([&](const View& popup) {
        // insert gives false for a name already seen; with A, B, B, A the result stays B.
        if (!seen.insert(popup.Name()).second && !twice) twice = popup.Name();
    });
    if (!twice) return std::nullopt;
    return *twice + " is open twice (popups: " + Describe() + ")";
}

}  // namespace twinsight
