/*
 * Searches the scene's view tree and then the persistent one depth first, parents before children,
 * dropping a whole subtree at its first inactive view.
 */
#include "ui/ActiveTags.h"

#include "platform/engine/Scenes.h"
#include "platform/engine/View.h"

namespace twinsight {

namespace {

void Collect(View* view, std::string_view tag, std::vector<View*>& out, bool firstOnly) {
    if (!view || !view->ActiveSelf()) return;
    if (view->Tag() == tag) {
        out.push_back(view);
        if (firstOnly) return;
    }
    for (size_t i = 0; i < view->ChildCount(); ++i) {
        Collect(view->Child(i), tag, out, firstOnly);
        // With firstOnly a non-empty `out` is the stop signal, so the caller must pass it in
        // empty.
        if (firstOnly && !out.empty()) return;
    }
}

}  // namespace

View* ActiveTags::Find(std::string_view tag) {
    std::vector<View*> found;
    Collect(Scenes::Main().Root(), tag, found, true);
    // Reached only without a scene match, so `found` is still empty here.
    if (found.empty()) Collect(Scenes::Main().PersistentRoot(), tag, found, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<View*> ActiveTags::FindAll(std::string_view tag) {
    std::vector<View*> found;
    Collect(Scenes::Main().Root(), tag, found, false);
    Collect(Scenes::Main().PersistentRoot(), tag, found, false);
    return found;
}

}  // namespace twinsight
