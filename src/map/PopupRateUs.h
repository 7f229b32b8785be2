#pragma once

#include <string>

#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Text;

// The rating request (popup type 32). Rate remembers that the player was
// asked (the preference "press_rate_us", so the map never asks again) and
// opens the application's store page; close only closes.
class PopupRateUs : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupRateUs"; }

    Text* title = nullptr;
    Text* message = nullptr;
    Text* underMessage = nullptr;
    Button* rateButton = nullptr;
    Button* closeButton = nullptr;

    void Bind(FieldBinder& binder) override;
    void OnPressRate();
    void OnPressClose();
    // The store's web page of the application (settings "storePage", else
    // built from the store application id).
    static std::string StorePage();

  protected:
    void Awake() override;
    void Start() override;
};

}  // namespace twinsight
