#pragma once

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace twinsight {

// Playing the match screen from the keyboard: Tab and the arrow keys move a
// focus ring over the buttons on screen (the boosters, the settings, the
// chat; the buttons of the dialog on top while one is open), Enter or Space
// presses the ringed one and Escape opens the exit dialog (or closes it).
class KeyboardPlay : public Component {
  public:
    static constexpr const char* kRing = "Images/Game/Common/focusRing@2x";

    std::string TypeName() const override { return "KeyboardPlay"; }

    // The buttons the ring moves over, in screen order (top to bottom, left
    // to right).
    std::vector<Button*> Focusable() const;
    Button* Focused() const { return focused_.Get(); }

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Move(int step);
    void PlaceRing();

    // A dialog's button: the dialog may close (and be destroyed) under it.
    Handle<Button> focused_;
    bool keyPressed_ = false;
    View* ring_ = nullptr;
};

}  // namespace twinsight
