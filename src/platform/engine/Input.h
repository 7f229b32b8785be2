#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Affine.h"
#include "platform/engine/Handle.h"
#include "platform/engine/PointerEvent.h"

namespace twinsight {

class Component;
class View;

// Pointer input of the frame. The platform layer (mouse and touch events) and
// the scripted driver queue events in pixels; in the input phase each one is
// converted to canvas and world space, the view under it is found (topmost
// first, the way the frame is drawn) and the pointer goes to the nearest
// component on that view or above it that handles pointers. The events of
// the frame stay readable as touches for game code that wants raw taps.
// Keys come the same way, by name ("Escape" is the device's back key,
// "Return", "Backspace", "A"); Backspace and Return also go to the focused
// text field.
class Input {
  public:
    static Input& Main();

    // Queues a pointer event at a pixel position for the next input phase.
    void QueuePixel(int id, PointerEvent::Phase phase, Vec2 pixel);
    // Queues at a world position (the scripted driver, tests).
    void QueueWorld(int id, PointerEvent::Phase phase, Vec2 world);

    // Queues a key press by name for the next input phase.
    void QueueKey(std::string name);
    // Whether a key of that name (any letter case) was pressed this frame.
    bool KeyDown(std::string_view name) const;
    const std::vector<std::string>& Keys() const { return keys_; }
    // Queues mouse wheel steps (up is positive) at a pixel position.
    void QueueWheel(float steps, Vec2 pixel);
    // The wheel steps of this frame (0 when the wheel did not turn) and
    // where the pointer stood. The input phase hands them to the view under
    // the pointer (Component::OnPointerWheel).
    float WheelSteps() const { return wheelSteps_; }
    Vec2 WheelPixel() const { return wheelPixel_; }

    // The pointer events of this frame, in order.
    const std::vector<PointerEvent>& Touches() const { return touches_; }
    size_t TouchCount() const { return touches_.size(); }
    // Fingers (and the mouse button) held down now.
    size_t PressedCount() const { return captures_.size(); }

    // The topmost view that takes pointers at a canvas point, or nullptr.
    static View* HitView(Vec2 canvas);

    // Frame phase.
    void Process();
    void Clear();

    // A view's rectangle as it was when pressed: canvas → its own space and
    // its corners there.
    struct PressedRect {
        Affine fromCanvas;
        Vec2 lo, hi;
        bool valid = false;
        bool Contains(Vec2 canvas) const {
            const Vec2 p = fromCanvas.Apply(canvas);
            return valid && p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
        }
    };

  private:
    // A finger (or the mouse button) held down, across frames: what it
    // pressed may be destroyed meanwhile (a closing popup), so both are
    // handles.
    struct Capture {
        int id;
        Handle<Component> handler;
        Handle<View> pressed;
        Vec2 downPixel;
        bool dragging;
        PressedRect rect;
    };
    Capture* FindCapture(int id);
    void Dispatch(PointerEvent& e);
    void DispatchWheel();

    std::vector<PointerEvent> queue_;
    std::vector<PointerEvent> touches_;
    std::vector<Capture> captures_;
    std::vector<std::string> keyQueue_;
    std::vector<std::string> keys_;
    float wheelQueue_ = 0.0f, wheelSteps_ = 0.0f;
    Vec2 wheelQueuePixel_{0, 0}, wheelPixel_{0, 0};
};

}  // namespace twinsight
