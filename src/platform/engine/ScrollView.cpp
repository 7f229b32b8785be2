/*
 * Slides a content view along one axis by changing its local position. Awake and Start anchor the
 * content to its starting edge, which the offset is measured from. Dragging, the wheel, gliding
 * and snapping all move it through SetOffset, which keeps the offset between 0 and ScrollRange.
 * Dragging also records a speed in velocity_, which Update spends as a glide once the finger is
 * up.
 */
#include "platform/engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameTime.h"
#include "platform/engine/JsonProps.h"
#include "platform/engine/PointerEvent.h"
#include "platform/engine/View.h"

namespace twinsight {

namespace {
// How far one wheel step moves a list, in its own units: about a row.
constexpr float kWheelStep = 60.0f;
}  // namespace

// Looked up on each call, so content added or replaced later is found; it may be null.
View* ScrollView::Content() const {
    return GetView() ? GetView()->Find(contentPath) : nullptr;
}

void ScrollView::Awake() {
    AnchorContent();
}

// Again before the first update: code that builds a scroll view may add the
// content after the component.
void ScrollView::Start() {
    AnchorContent();
}

// Keeps the content's length along the scroll axis and stretches it to the window across it.
// Running it again changes nothing: a height of 600 gives offsets -600 and 0, which read back as
// 600.
void ScrollView::AnchorContent() {
    if (View* c = Content()) {
        RectTransform& r = c->Rect();
        if (horizontal) {
            const float width = r.offsetMax.x - r.offsetMin.x;
            r.anchorMin = {0, 0};
            r.anchorMax = {0, 1};
            r.pivot = {0, 0.5f};
            r.offsetMin = {0, 0};
            r.offsetMax = {width, 0};
        } else {
            const float height = r.offsetMax.y - r.offsetMin.y;
            r.anchorMin = {0, 1};
            r.anchorMax = {1, 1};
            r.pivot = {0.5f, 1};
            r.offsetMin = {0, -height};
            r.offsetMax = {0, 0};
        }
    }
}

// Content 900 long in a window of 400 can move 500; shorter content gives 0.
float ScrollView::ScrollRange() const {
    View* c = Content();
    if (!c) return 0.0f;
    const float range =
        horizontal ? c->Size().x - GetView()->Size().x : c->Size().y - GetView()->Size().y;
    return range > 0 ? range : 0.0f;
}

// The offset is how far the content has moved from its start: up for a
// vertical view, left for a horizontal one.
float ScrollView::Offset() const {
    View* c = Content();
    if (!c) return 0.0f;
    return horizontal ? -c->Rect().localPosition.x : c->Rect().localPosition.y;
}

void ScrollView::SetOffset(float offset) {
    View* c = Content();
    if (!c) return;
    const float range = ScrollRange();
    offset = offset < 0 ? 0 : (offset > range ? range : offset);
    if (horizontal)
        c->Rect().localPosition.x = -offset;
    else
        c->Rect().localPosition.y = offset;
}

// Vertical positions run against the offset: 125 of 500 reads 0.75. With nothing to scroll, the
// result is the start of the list.
float ScrollView::NormalizedPosition() const {
    const float range = ScrollRange();
    if (horizontal) return range > 0 ? Offset() / range : 0.0f;
    return range > 0 ? 1.0f - Offset() / range : 1.0f;
}

void ScrollView::SetNormalizedPosition(float position) {
    position = position < 0 ? 0 : (position > 1 ? 1 : position);
    // Stops a glide from carrying the list away from the position just set.
    velocity_ = 0;
    SetOffset((horizontal ? position : 1.0f - position) * ScrollRange());
}

void ScrollView::RebuildLayout() {
    View* c = Content();
    if (!c) return;
    // `at` is the running distance from the content's start to the next row.
    float at = padding;
    for (size_t i = 0; i < c->ChildCount(); ++i) {
        View* row = c->Child(i);
        if (!row->ActiveSelf()) continue;
        RectTransform& r = row->Rect();
        if (horizontal) {
            const float w = row->Size().x;
            const float height = r.offsetMax.y - r.offsetMin.y;
            r.anchorMin = r.anchorMax = {0.0f, 0.5f};
            r.offsetMin = {at, -height * r.pivot.y};
            r.offsetMax = {at + w, height * (1 - r.pivot.y)};
            at += w + spacing;
        } else {
            const float h = row->Size().y;
            const float width = r.offsetMax.x - r.offsetMin.x;
            r.anchorMin = r.anchorMax = {0.5f, 1.0f};
            // With y up, a row of height 50 at distance 10 runs from -60 to -10.
            r.offsetMin = {-width * r.pivot.x, -at - h};
            r.offsetMax = {width * (1 - r.pivot.x), -at};
            at += h + spacing;
        }
        // Clears any shift left on the row, so that its offsets alone place it.
        r.localPosition.x = r.localPosition.y = 0;
    }
    // Takes back the spacing after the last row: two rows of 50 with padding and spacing 10 end at
    // 130, and the length is 130. With no rows the sum can be negative, hence the floor of 0.
    const float length = std::max(0.0f, at - spacing + padding);
    if (horizontal) {
        c->Rect().offsetMin.x = 0;
        c->Rect().offsetMax.x = length;
    } else {
        c->Rect().offsetMin.y = -length;
        c->Rect().offsetMax.y = 0;
    }
    // Keeps the scroll place but clamps it again, as the range may have shrunk.
    SetOffset(Offset());
}

void ScrollView::SnapToRows() {
    View* c = Content();
    if (!c) return;
    const float now = Offset();
    // A negative distance means no row has been seen yet; without active rows the list stays where
    // it is.
    float best = now, distance = -1.0f;
    for (size_t i = 0; i < c->ChildCount(); ++i) {
        const View* row = c->Child(i);
        if (!row->ActiveSelf()) continue;
        const RectTransform& r = row->Rect();
        // Where the row begins, from the content's start.
        const float start = horizontal ? r.offsetMin.x : -r.offsetMax.y;
        // A row starting at 70 with padding 10 gives offset 60. Rows near the end are held to the
        // range.
        const float offset = std::min(std::max(start - padding, 0.0f), ScrollRange());
        if (distance < 0 || std::fabs(offset - now) < distance) {
            best = offset;
            distance = std::fabs(offset - now);
        }
    }
    velocity_ = 0;
    SetOffset(best);
}

void ScrollView::OnPointerDown(const PointerEvent& e) {
    dragging_ = true;
    last_ = horizontal ? e.canvas.x : e.canvas.y;
    // Touching the list stops its glide.
    velocity_ = 0;
}

void ScrollView::OnPointerDrag(const PointerEvent& e) {
    if (!dragging_) return;
    // Canvas units on screen map to the view's units through its scale.
    const Vec2 k = GetView()->LocalToCanvas().ScaleFactors();
    const float scale = horizontal ? k.x : k.y;
    const float now = horizontal ? e.canvas.x : e.canvas.y;
    // Content follows the finger: up raises a vertical offset, left a
    // horizontal one.
    const float moved = (now - last_) / (scale > 0 ? scale : 1);
    const float d = horizontal ? -moved : moved;
    // Updated even when the offset is held at an end, so turning back moves the list at once.
    last_ = now;
    SetOffset(Offset() + d);
    const double dt = GameTime::Main().UnscaledDeltaTime();
    if (dt > 0) velocity_ = static_cast<float>(d / dt);
}

void ScrollView::OnPointerUp(const PointerEvent&, bool) {
    // The speed is kept, and Update glides on with it.
    dragging_ = false;
}

bool ScrollView::OnPointerWheel(float steps, Vec2) {
    // Checked first so that a list that fits leaves the wheel unused.
    if (ScrollRange() <= 0) return false;
    // Up (positive) brings the start of the list back into view.
    SetOffset(Offset() - steps * kWheelStep);
    velocity_ = 0;
    return true;
}

void ScrollView::Update() {
    // Content that shrank (rows removed) must not stay scrolled past its end.
    if (Offset() > ScrollRange()) SetOffset(ScrollRange());
    if (dragging_ || velocity_ == 0) return;
    const float dt = static_cast<float>(GameTime::Main().UnscaledDeltaTime());
    SetOffset(Offset() + velocity_ * dt);
    // The exponential makes the decay depend on time, not frame rate: about 5% of the speed is
    // left after half a second. Below 5 units per second the glide ends.
    velocity_ *= std::exp(-6.0f * dt);
    if (std::fabs(velocity_) < 5.0f) velocity_ = 0;
}

bool ScrollView::Configure(const nlohmann::json& p, std::string& error) {
    // The chain stops at the first reader that returns false, so properties after it keep their
    // values.
    return JsonProps::Text(p, "content", contentPath, error) &&
           JsonProps::Bool(p, "horizontal", horizontal, error) &&
           JsonProps::Number(p, "spacing", spacing, error) &&
           JsonProps::Number(p, "padding", padding, error);
}

}  // namespace twinsight
