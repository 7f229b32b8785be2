#pragma once

#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace twinsight {

// Playing a screen from the keyboard: Tab and the arrow keys move a focus
// ring over the buttons of the topmost modal (an overlay over everything,
// else the newest dialog, else the screen itself), Enter or Space presses
// the ringed one and Escape presses the modal's way out (its close, "No",
// "Later" or "Cancel" button). The ring belongs to the modal it was placed
// in: when another one opens above it, or its own closes, the ring goes,
// so it is never drawn over a dialog that does not own its button. Sits on
// the scene's root; the ring is drawn above everything.
class KeyboardFocus : public Component {
  public:
    static constexpr const char* kRing = "Images/Game/Common/focusRing@2x";

    std::string TypeName() const override { return "KeyboardFocus"; }

    // The buttons the ring moves over, in screen order (top to bottom, left
    // to right).
    std::vector<Button*> Focusable() const;
    Button* Focused() const { return focused_.Get(); }
    // What takes the keys now: an overlay beside the popup layer, the newest
    // popup still open, or the scene's root.
    View* Scope() const;

  protected:
    void Awake() override;
    void Update() override;
    // Escape with no dialog open. The map has nothing to go back to.
    virtual void OnEscapeOnScreen() {}
    // Whether a button of the screen itself (no dialog open) takes the ring.
    virtual bool TakesFocus(const Button& button) const {
        (void)button;
        return true;
    }

  private:
    void Move(int step);
    void PressWayOut(View& modal);
    // Whether the ringed button may keep the ring in `scope`.
    bool StillFocusable(const Button& button, const View& scope) const;
    void PlaceRing();

    // A dialog's button: the dialog may close (and be destroyed) under it.
    Handle<Button> focused_;
    View* ring_ = nullptr;
};

}  // namespace twinsight
