#pragma once

#include <functional>
#include <string>

#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Text;
class View;

// The waiting spinner (popup type 20) shown while a cloud, store or advert
// call is under way; whoever opened it closes it in both outcomes. Its
// spinner turns steadily on real time, so it keeps turning when the game
// is paused. A wait the player may give up (a sign-in waiting for the
// browser) offers a message and a Cancel button, which runs the opener's
// cancel and closes the spinner.
class PopupPreloader : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupPreloader"; }

    View* spinner = nullptr;
    Text* message = nullptr;
    Button* cancelButton = nullptr;
    float degreesPerSecond = -270.0f;

    void Bind(FieldBinder& binder) override;
    // Shows `text` under the spinner and the Cancel button; a press of it
    // calls `cancel` once.
    void OfferCancel(const std::string& text, std::function<void()> cancel);

  protected:
    void Update() override;

  private:
    std::function<void()> cancel_;
};

}  // namespace twinsight
