#include "play/BoosterCopy.h"

#include "core/Utils.h"
#include "platform/engine/Gradient.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "play/BoosterView.h"
#include "ui/ActiveTags.h"

namespace twinsight {

BoosterView* BoosterCopy::Make(View& parent, Boosters::Type type, std::function<void()> onClose) {
    for (View* view : ActiveTags::FindAll(BoosterView::kTag)) {
        auto* original = view->GetComponent<BoosterView>();
        if (!original || original->type != type) continue;
        const Screen& screen = Screen::Main();
        const bool vertical = Utils::GameScreenType(static_cast<float>(screen.Width()),
                                                    static_cast<float>(screen.Height()))
                                  .type == Utils::ScreenType::Vert;
        auto made = Templates::Main().Instantiate(
            std::string("Prefabs/play/") + (vertical ? "BoosterViewVert" : "BoosterViewHor"),
            nullptr, false);
        if (!made) return nullptr;
        View* copy = parent.AddChild(std::move(made));
        copy->Rect().anchorMin = copy->Rect().anchorMax = {0.5f, 0.5f};
        copy->Rect().SetSize(view->Size());
        copy->SetWorldPosition(view->WorldPosition());
        copy->Wake();
        auto* booster = copy->GetComponent<BoosterView>();
        if (!booster) return nullptr;
        // Lit in the colours of the button it stands for.
        auto* paint = copy->GetComponent<Gradient>();
        auto* originalPaint = view->GetComponent<Gradient>();
        if (paint && originalPaint) {
            paint->from = originalPaint->from;
            paint->to = originalPaint->to;
        }
        booster->type = type;
        // The icon and the label both depend on the type, so they are drawn again once the copy
        // has its own.
        booster->UpdateIcon();
        // From here on a press runs onClose and stops there, because OnPress looks at
        // closeTutorial before anything that opens a popup or pays.
        booster->closeTutorial = std::move(onClose);
        return booster;
    }
    return nullptr;
}

void BoosterCopy::Place(BoosterView& copy) {
    for (View* view : ActiveTags::FindAll(BoosterView::kTag)) {
        auto* original = view->GetComponent<BoosterView>();
        // Without the identity test the copy could match itself and stay at its old place.
        if (!original || original == &copy || original->type != copy.type) continue;
        View* own = copy.GetView();
        own->Rect().SetSize(view->Size());
        own->SetWorldPosition(view->WorldPosition());
        return;
    }
}

}  // namespace twinsight
