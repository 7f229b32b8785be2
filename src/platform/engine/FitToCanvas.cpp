#include "platform/engine/FitToCanvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"

namespace twinsight {

TS_REGISTER_COMPONENT(FitToCanvas)

void FitToCanvas::Awake() {
    restScale_ = GetView()->Rect().localScale;
    Update();
}

void FitToCanvas::Update() {
    View* view = GetView();
    // The farthest reach from the panel's centre, in its own units.
    Vec2 reach{std::max(std::fabs(view->RectMin().x), std::fabs(view->RectMax().x)),
               std::max(std::fabs(view->RectMin().y), std::fabs(view->RectMax().y))};
    for (size_t i = 0; i < view->ChildCount(); ++i) {
        const View* child = view->Child(i);
        if (!child->ActiveSelf()) continue;
        const Affine toPanel = child->LocalToParent();
        const Vec2 lo = child->RectMin(), hi = child->RectMax();
        for (const Vec2 corner : {lo, hi, Vec2{lo.x, hi.y}, Vec2{hi.x, lo.y}}) {
            const Vec2 p = toPanel.Apply(corner);
            reach.x = std::max(reach.x, std::fabs(p.x));
            reach.y = std::max(reach.y, std::fabs(p.y));
        }
    }
    const Vec2 room = Screen::Main().CanvasSize() * (0.5f * kRoom);
    float fit = 1.0f;
    if (reach.x * restScale_.x > room.x) fit = std::min(fit, room.x / (reach.x * restScale_.x));
    if (reach.y * restScale_.y > room.y) fit = std::min(fit, room.y / (reach.y * restScale_.y));
    // A panel that fits is left to whatever else scales it (an opening
    // tween); one that did not is given its own scale back.
    if (fit < 1.0f || fitted_) view->Rect().localScale = restScale_ * fit;
    fitted_ = fit < 1.0f;
}

}  // namespace twinsight
