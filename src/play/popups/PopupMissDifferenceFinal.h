#pragma once

#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Text;

// After the ninth wrong tap of a level: pay coins to play on, or end the
// match there (it counts as lost).
class PopupMissDifferenceFinal : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupMissDifferenceFinal"; }
    void Bind(FieldBinder& binder) override;

    void OnPressPayAndContinue();
    void OnPressExitGame();

    Text* header_label = nullptr;
    Text* message_label = nullptr;
    Text* price_value_label = nullptr;
    Text* button_end_game_label = nullptr;
    Button* buttonPay = nullptr;
    Button* buttonEndGame = nullptr;

  protected:
    void Awake() override;
};

}  // namespace twinsight
