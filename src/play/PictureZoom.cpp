/*
 * Zooms and pans the pictures of the sides below its view as one, from wheel, pinch, drag and
 * double tap. Update and OnPointerWheel turn input into ZoomAt, PanBy or Reset; these change the
 * shared zoom_ and pan_, and Apply limits the pan and writes both to each picture. GameSide reads
 * the zoom state and the time of the last double tap to decide which presses are taps.
 */
#include "play/PictureZoom.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameTime.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "play/GameSide.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PictureZoom)

namespace {
// One wheel step zooms by this much.
constexpr float kWheelFactor = 1.15f;
// Two taps this close in time and place are a double tap.
constexpr double kDoubleTapSeconds = 0.35;
constexpr float kDoubleTapDistance = 40.0f;
}  // namespace

std::vector<GameSide*> PictureZoom::Sides() const {
    std::vector<GameSide*> sides;
    GetView()->GetComponentsInChildren(sides);
    return sides;
}

GameSide* PictureZoom::SideAt(Vec2 canvas) const {
    for (GameSide* side : Sides())
        if (side->GetView()->ContainsCanvasPoint(canvas)) return side;
    return nullptr;
}

void PictureZoom::ZoomAt(Vec2 canvas, float factor) {
    GameSide* side = SideAt(canvas);
    if (!side || !side->image || !side->image->Parent()) return;
    const float next = std::clamp(zoom_ * factor, 1.0f, kMaxZoom);
    // The point under the pointer stays where it is.
    const Vec2 p = side->image->Parent()->LocalToCanvas().Inverse().Apply(canvas);
    // With p 100, pan 0 and a zoom from 1 to 2, the pan becomes 100 - 100 * 2 = -100, and the spot
    // that was drawn at 100 is again at -100 + 2 * 100 = 100. zoom_ must still hold the old value
    // here.
    pan_ = p - (p - pan_) * (next / zoom_);
    zoom_ = next;
    Apply();
}

void PictureZoom::PanBy(Vec2 canvas) {
    if (!Zoomed()) return;
    pan_ = pan_ + canvas;
    Apply();
}

void PictureZoom::Reset() {
    zoom_ = 1.0f;
    pan_ = {0, 0};
    Apply();
}

void PictureZoom::Apply() {
    for (GameSide* side : Sides()) {
        if (!side->image || !side->image->Parent()) continue;
        const Vec2 window = side->image->Parent()->Size();
        // The picture always covers its window.
        const Vec2 limit = window * ((zoom_ - 1.0f) * 0.5f);
        // At zoom 1.5 a window 400 wide allows 400 * 0.5 * 0.5 = 100 each way; at zoom 1 the limit
        // is 0, which centres the picture.
        pan_.x = std::clamp(pan_.x, -limit.x, limit.x);
        pan_.y = std::clamp(pan_.y, -limit.y, limit.y);
        side->image->Rect().localScale = {zoom_, zoom_};
        side->image->Rect().localPosition = {pan_.x, pan_.y, 0};
    }
}

bool PictureZoom::OnPointerWheel(float steps, Vec2 canvas) {
    // Steps multiply: two give 1.3225, and a step back undoes a step in unless a zoom limit was
    // reached.
    ZoomAt(canvas, std::pow(kWheelFactor, steps));
    return true;
}

void PictureZoom::Update() {
    Input& input = Input::Main();
    const double now = GameTime::Main().RealTime();
    for (const PointerEvent& e : input.Touches()) {
        // The pointer with id 0 can drag and double tap but never takes part in a pinch.
        const bool finger = e.id != 0;
        switch (e.phase) {
            case PointerEvent::Phase::Began: {
                if (!e.Over(GetView()) || !SideAt(e.canvas)) break;
                if (finger) fingers_[e.id] = e.canvas;
                // Only zoomed pictures have anything to put back: at rest two
                // quick taps are two taps.
                if (Zoomed() && now - lastTapTime_ < kDoubleTapSeconds &&
                    (e.canvas - lastTapAt_).Length() < kDoubleTapDistance) {
                    lastDoubleTap_ = now;
                    // Puts the last tap far in the past, so that the next press starts a new pair.
                    lastTapTime_ = -10.0;
                    Reset();
                } else {
                    lastTapTime_ = now;
                    lastTapAt_ = e.canvas;
                }
                dragging_ = fingers_.size() <= 1;
                dragFrom_ = e.canvas;
                break;
            }
            case PointerEvent::Phase::Moved:
            case PointerEvent::Phase::Stationary: {
                if (finger && fingers_.count(e.id)) fingers_[e.id] = e.canvas;
                if (fingers_.size() == 2) {
                    const Vec2 a = fingers_.begin()->second, b = fingers_.rbegin()->second;
                    // The first event of a pinch only records the distance; later ones zoom by the
                    // ratio, so 100 growing to 150 gives 1.5.
                    const float distance = (a - b).Length();
                    if (pinchDistance_ > 0 && distance > 0)
                        ZoomAt((a + b) * 0.5f, distance / pinchDistance_);
                    pinchDistance_ = distance;
                    dragging_ = false;
                } else if (dragging_) {
                    PanBy(e.canvas - dragFrom_);
                    dragFrom_ = e.canvas;
                }
                break;
            }
            case PointerEvent::Phase::Ended:
            case PointerEvent::Phase::Canceled:
                fingers_.erase(e.id);
                if (fingers_.size() < 2) pinchDistance_ = 0;
                // After a pinch, the finger still down drags nothing until there is a new press.
                dragging_ = false;
                break;
        }
    }
}

}  // namespace twinsight
