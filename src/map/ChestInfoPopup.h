#pragma once

#include <array>
#include <string>

#include "ui/PopupBase.h"

namespace twinsight {

class Slider;
class Text;

// The common frame of the two chest information popups: a title, a message
// saying what opens the chest, a progress bar with its label and an OK
// button (the button holding the button label) that closes the popup. Each
// chest fills in its own texts and progress.
class ChestInfoPopup : public PopupBase {
  public:
    Text* title = nullptr;
    Text* message = nullptr;
    Slider* progress = nullptr;
    Text* progressLabel = nullptr;
    Text* buttonLabel = nullptr;

  protected:
    // The template names of title, message, progress, progress label and
    // button label, in that order.
    void BindFields(FieldBinder& binder, const std::array<const char*, 5>& names);
    void Start() override;
    virtual void Fill() = 0;
};

}  // namespace twinsight
