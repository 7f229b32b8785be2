#include "platform/engine/Input.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Component.h"
#include "platform/engine/GroupAlpha.h"
#include "platform/engine/HoleMask.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/View.h"

namespace twinsight {

namespace {
// Measured in screen pixels, not canvas units; a move of exactly this length is still a tap.
constexpr float kDragThresholdPixels = 10.0f;

bool IsTarget(const View* v) {
    for (size_t i = 0; i < v->ComponentCount(); ++i) {
        const Component* c = v->ComponentAt(i);
        if (c->IsPointerTarget() && c->IsActiveAndEnabled()) return true;
    }
    return false;
}

// Reverse drawing order: later siblings and children are drawn on top.
bool Clips(const View* v) {
    for (size_t i = 0; i < v->ComponentCount(); ++i) {
        const Component* c = v->ComponentAt(i);
        if (c->ClipsChildren() && c->Enabled()) return true;
    }
    return false;
}

// Searches depth first and from the last child to the first, so the first hit is the topmost view.
// A view is tested after its children, and one without a parent is never the hit itself.
View* HitIn(View* v, Vec2 canvas) {
    if (!v->ActiveSelf() || v->HiddenSelf()) return nullptr;
    if (const GroupAlpha* g = v->GetComponent<GroupAlpha>();
        g && g->Enabled() && !g->TakesPointer())
        return nullptr;
    // Rows scrolled out of a list are hidden, so they take no taps either.
    if (v->Parent() && Clips(v) && !v->ContainsCanvasPoint(canvas)) return nullptr;
    // Inside a hole only the hole's own subtree is there; the rest lets the
    // tap through to what lies below.
    if (const HoleMask* mask = v->GetComponent<HoleMask>();
        mask && mask->Enabled() && mask->InHole(canvas)) {
        // Returned even when it is null: neither the other children nor the view itself may take
        // the point, and the caller goes on with what lies below.
        return HitIn(mask->Hole(), canvas);
    }
    for (size_t i = v->ChildCount(); i-- > 0;)
        if (View* hit = HitIn(v->Child(i), canvas)) return hit;
    if (v->Parent() && IsTarget(v) && v->ContainsCanvasPoint(canvas)) return v;
    return nullptr;
}

// The rectangle of a handler's view as it is now, for the release test.
Input::PressedRect RectOf(const Component* handler) {
    // Without a handler or view the rectangle stays invalid, and its Contains is false for every
    // point.
    const View* v = handler ? handler->GetView() : nullptr;
    if (!v) return {};
    return {v->LocalToCanvas().Inverse(), v->RectMin(), v->RectMax(), true};
}

// Whether a release at `canvas` still reaches `pressed`: what is on top
// there now is the pressed view, lies inside it, or is one of its ancestors
// (the pressed button shrank under the finger), or nothing is. A dialog
// that opened over the button while it was held takes the release.
bool StillOnTop(const View& pressed, Vec2 canvas) {
    const View* top = Input::HitView(canvas);
    return !top || top->IsInside(&pressed) || pressed.IsInside(top);
}

Component* HandlerFrom(View* v, bool wantDrag) {
    // Walks up from the hit view, so a press on a label inside a button reaches the button. On one
    // view the first fitting component wins.
    for (; v; v = v->Parent())
        for (size_t i = 0; i < v->ComponentCount(); ++i) {
            Component* c = v->ComponentAt(i);
            if (!c->IsActiveAndEnabled()) continue;
            if (wantDrag ? c->WantsDrag() : c->HandlesPointer()) return c;
        }
    return nullptr;
}
}  // namespace

Input& Input::Main() {
    static Input instance;
    return instance;
}

void Input::QueuePixel(int id, PointerEvent::Phase phase, Vec2 pixel) {
    PointerEvent e;
    e.id = id;
    e.phase = phase;
    e.pixel = pixel;
    queue_.push_back(e);
}

void Input::QueueKey(std::string name) {
    keyQueue_.push_back(std::move(name));
}

namespace {
bool SameKey(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

bool Input::KeyDown(std::string_view name) const {
    return std::any_of(keys_.begin(), keys_.end(),
                       [name](const std::string& k) { return SameKey(k, name); });
}

void Input::QueueWorld(int id, PointerEvent::Phase phase, Vec2 world) {
    // Goes through pixels so that scripted events take the same path through Dispatch as real
    // ones.
    QueuePixel(id, phase, Screen::Main().WorldToPixel(world));
}

View* Input::HitView(Vec2 canvas) {
    Scenes& scenes = Scenes::Main();
    // The persistent root is asked first, so its views take the pointer before those of the scene.
    if (View* v = HitIn(scenes.PersistentRoot(), canvas)) return v;
    return HitIn(scenes.Root(), canvas);
}

Input::Capture* Input::FindCapture(int id) {
    for (auto& c : captures_)
        if (c.id == id) return &c;
    return nullptr;
}

void Input::QueueWheel(float steps, Vec2 pixel) {
    // Steps queued before the next Process add up, while only the last position is kept.
    wheelQueue_ += steps;
    wheelQueuePixel_ = pixel;
}

void Input::Process() {
    wheelSteps_ = wheelQueue_;
    wheelPixel_ = wheelQueuePixel_;
    wheelQueue_ = 0.0f;
    touches_.clear();
    touches_.swap(queue_);
    for (auto& e : touches_) Dispatch(e);
    if (wheelSteps_ != 0.0f) DispatchWheel();
    keys_.clear();
    keys_.swap(keyQueue_);
    for (const std::string& key : keys_) {
        InputField* field = InputField::Focused();
        if (!field) break;
        if (SameKey(key, "Backspace")) field->Backspace();
        if (SameKey(key, "Return") || SameKey(key, "Enter") || SameKey(key, "Keypad Enter"))
            field->Submit();
    }
}

void Input::Dispatch(PointerEvent& e) {
    const Screen& screen = Screen::Main();
    e.canvas = screen.PixelToCanvas(e.pixel);
    e.world = Screen::CanvasToWorld(e.canvas);
    switch (e.phase) {
        case PointerEvent::Phase::Began: {
            View* hit = HitView(e.canvas);
            e.overUI = hit != nullptr;
            e.target = hit;
            // A press of a finger that never reported its release: the old
            // handler hears an up outside, so no button stays pressed.
            if (Capture* old = FindCapture(e.id); old && old->handler)
                old->handler->OnPointerUp(e, false);
            captures_.erase(std::remove_if(captures_.begin(), captures_.end(),
                                           [&e](const Capture& c) { return c.id == e.id; }),
                            captures_.end());
            Component* handler = hit ? HandlerFrom(hit, false) : nullptr;
            // The rectangle is taken before the handler answers: a button
            // shrinks when pressed, and the release must be tested against
            // what the finger hit, not the shrunken button.
            captures_.push_back({e.id, handler, hit, e.pixel, false, RectOf(handler)});
            if (handler) handler->OnPointerDown(e);
            break;
        }
        case PointerEvent::Phase::Moved:
        case PointerEvent::Phase::Stationary: {
            Capture* c = FindCapture(e.id);
            if (!c) break;
            e.target = c->pressed;
            Component* handler = c->handler.Get();
            e.overUI = handler != nullptr;
            if (!handler) break;
            if (!c->dragging && !handler->WantsDrag() &&
                (e.pixel - c->downPixel).Length() > kDragThresholdPixels) {
                // The press turns into a drag of the nearest scroller above.
                if (Component* scroller = HandlerFrom(handler->GetView(), true)) {
                    handler->OnPointerUp(e, false);
                    c->handler = scroller;
                    c->dragging = true;
                    c->rect = RectOf(scroller);
                    PointerEvent down = e;
                    down.pixel = c->downPixel;
                    down.canvas = screen.PixelToCanvas(down.pixel);
                    down.world = Screen::CanvasToWorld(down.canvas);
                    scroller->OnPointerDown(down);
                    handler = scroller;
                }
            }
            handler->OnPointerDrag(e);
            break;
        }
        case PointerEvent::Phase::Ended:
        case PointerEvent::Phase::Canceled: {
            Capture* c = FindCapture(e.id);
            if (!c) break;
            Component* handler = c->handler.Get();
            e.target = c->pressed;
            const PressedRect rect = c->rect;
            captures_.erase(std::remove_if(captures_.begin(), captures_.end(),
                                           [&e](const Capture& k) { return k.id == e.id; }),
                            captures_.end());
            e.overUI = handler != nullptr;
            if (!handler) break;
            handler->OnPointerUp(e, e.phase == PointerEvent::Phase::Ended &&
                                        rect.Contains(e.canvas) &&
                                        StillOnTop(*handler->GetView(), e.canvas));
            break;
        }
    }
}

void Input::DispatchWheel() {
    const Vec2 canvas = Screen::Main().PixelToCanvas(wheelPixel_);
    for (View* v = HitView(canvas); v; v = v->Parent())
        for (size_t i = 0; i < v->ComponentCount(); ++i) {
            Component* c = v->ComponentAt(i);
            if (c->IsActiveAndEnabled() && c->OnPointerWheel(wheelSteps_, canvas)) return;
        }
}

void Input::Clear() {
    wheelQueue_ = wheelSteps_ = 0.0f;
    queue_.clear();
    keyQueue_.clear();
    keys_.clear();
    touches_.clear();
    // Handlers are not told: presses under way end without an OnPointerUp.
    captures_.clear();
}

bool PointerEvent::Over(const View* area) const {
    const View* pressed = target.Get();
    return pressed && pressed->IsInside(area);
}

}  // namespace twinsight
