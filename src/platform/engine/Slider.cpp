/*
 * Holds one clamped value and shows it through the anchors of the fill and handle. Pointer input
 * is converted by Follow and then takes the same route as a call from code: SetValue clamps, lays
 * out and notifies.
 */
#include "platform/engine/Slider.h"

#include "platform/engine/JsonProps.h"
#include "platform/engine/PointerEvent.h"
#include "platform/engine/View.h"

namespace twinsight {

void Slider::SetValue(float value) {
    // An inverted range collapses to minValue, which keeps the clamp below well defined.
    if (maxValue < minValue) maxValue = minValue;
    value = value < minValue ? minValue : (value > maxValue ? maxValue : value);
    const bool changed = value != value_;
    value_ = value;
    Layout();
    // The listener runs last, so it sees the new value stored and the layout already updated.
    if (changed && listener_) listener_(value_);
}

float Slider::NormalizedValue() const {
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.0f;
}

void Slider::Layout() {
    View* v = GetView();
    if (!v) return;
    const float t = NormalizedValue();
    if (View* fill = v->Find(fillPath); fill && !fillPath.empty()) {
        fill->Rect().anchorMin = {0, 0};
        // The anchor is a fraction of the parent, so the fill keeps its share when the slider is
        // resized: a value of 0.25 covers the left quarter.
        fill->Rect().anchorMax = {t, 1};
        fill->Rect().offsetMin = {0, 0};
        fill->Rect().offsetMax = {0, 0};
    }
    if (View* handle = handlePath.empty() ? nullptr : v->Find(handlePath)) {
        handle->Rect().anchorMin = {t, 0.5f};
        handle->Rect().anchorMax = {t, 0.5f};
    }
}

void Slider::Follow(const PointerEvent& e) {
    View* v = GetView();
    const Vec2 local = v->LocalToCanvas().Inverse().Apply(e.canvas);
    const Vec2 lo = v->RectMin(), hi = v->RectMax();
    const float width = hi.x - lo.x;
    if (width <= 0) return;
    // In a slider 200 wide with range 0 to 10, a pointer 50 from the left edge gives 2.5. Points
    // beyond the edges are clamped by SetValue.
    SetValue(minValue + (local.x - lo.x) / width * (maxValue - minValue));
}

bool Slider::Configure(const nlohmann::json& p, std::string& error) {
    float value = value_;
    if (!JsonProps::Number(p, "minValue", minValue, error) ||
        !JsonProps::Number(p, "maxValue", maxValue, error) ||
        !JsonProps::Number(p, "value", value, error) ||
        !JsonProps::Bool(p, "interactable", interactable, error) ||
        !JsonProps::Text(p, "fill", fillPath, error) ||
        !JsonProps::Text(p, "handle", handlePath, error))
        return false;
    // Stored directly, so configuring does not call the listener; Awake does the layout later.
    value_ = value < minValue ? minValue : (value > maxValue ? maxValue : value);
    return true;
}

}  // namespace twinsight
