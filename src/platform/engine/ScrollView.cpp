#include "platform/engine/ScrollView.h"

#include <cmath>

#include "platform/engine/GameTime.h"
#include "platform/engine/JsonProps.h"
#include "platform/engine/PointerEvent.h"
#include "platform/engine/View.h"

namespace twinsight {

View* ScrollView::Content() const {
    return GetView() ? GetView()->Find(contentPath) : nullptr;
}

void ScrollView::Awake() {
    if (View* c = Content()) {
        RectTransform& r = c->Rect();
        const float height = r.offsetMax.y - r.offsetMin.y;
        r.anchorMin = {0, 1};
        r.anchorMax = {1, 1};
        r.pivot = {0.5f, 1};
        r.offsetMin = {0, -height};
        r.offsetMax = {0, 0};
    }
}

float ScrollView::ScrollRange() const {
    View* c = Content();
    if (!c) return 0.0f;
    const float range = c->Size().y - GetView()->Size().y;
    return range > 0 ? range : 0.0f;
}

float ScrollView::Offset() const {
    View* c = Content();
    return c ? c->Rect().localPosition.y : 0.0f;
}

void ScrollView::SetOffset(float offset) {
    View* c = Content();
    if (!c) return;
    const float range = ScrollRange();
    c->Rect().localPosition.y = offset < 0 ? 0 : (offset > range ? range : offset);
}

float ScrollView::NormalizedPosition() const {
    const float range = ScrollRange();
    return range > 0 ? 1.0f - Offset() / range : 1.0f;
}

void ScrollView::SetNormalizedPosition(float position) {
    position = position < 0 ? 0 : (position > 1 ? 1 : position);
    velocity_ = 0;
    SetOffset((1.0f - position) * ScrollRange());
}

void ScrollView::RebuildLayout() {
    View* c = Content();
    if (!c) return;
    float y = padding;
    for (size_t i = 0; i < c->ChildCount(); ++i) {
        View* row = c->Child(i);
        if (!row->ActiveSelf()) continue;
        const float h = row->Size().y;
        RectTransform& r = row->Rect();
        const float width = r.offsetMax.x - r.offsetMin.x;
        r.anchorMin = r.anchorMax = {0.5f, 1.0f};
        r.offsetMin = {-width * r.pivot.x, -y - h};
        r.offsetMax = {width * (1 - r.pivot.x), -y};
        r.localPosition.x = r.localPosition.y = 0;
        y += h + spacing;
    }
    const float height = y - spacing + padding;
    c->Rect().offsetMin.y = -(height > 0 ? height : 0);
    c->Rect().offsetMax.y = 0;
    SetOffset(Offset());
}

void ScrollView::OnPointerDown(const PointerEvent& e) {
    dragging_ = true;
    lastY_ = e.canvas.y;
    velocity_ = 0;
}

void ScrollView::OnPointerDrag(const PointerEvent& e) {
    if (!dragging_) return;
    // Canvas units on screen map to the view's units through its scale.
    const float scale = GetView()->LocalToCanvas().ScaleFactors().y;
    const float dy = (e.canvas.y - lastY_) / (scale > 0 ? scale : 1);
    lastY_ = e.canvas.y;
    SetOffset(Offset() + dy);
    const double dt = GameTime::Main().UnscaledDeltaTime();
    if (dt > 0) velocity_ = static_cast<float>(dy / dt);
}

void ScrollView::OnPointerUp(const PointerEvent&, bool) {
    dragging_ = false;
}

void ScrollView::Update() {
    if (dragging_ || velocity_ == 0) return;
    const float dt = static_cast<float>(GameTime::Main().UnscaledDeltaTime());
    SetOffset(Offset() + velocity_ * dt);
    velocity_ *= std::exp(-6.0f * dt);
    if (std::fabs(velocity_) < 5.0f) velocity_ = 0;
}

bool ScrollView::Configure(const nlohmann::json& p, std::string& error) {
    return JsonProps::Text(p, "content", contentPath, error) &&
           JsonProps::Number(p, "spacing", spacing, error) &&
           JsonProps::Number(p, "padding", padding, error);
}

}  // namespace twinsight
