#pragma once

#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Text;

// The confirmation to leave a running match (it counts as lost).
class PopupExitGame : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupExitGame"; }
    void Bind(FieldBinder& binder) override;

    void OnPressYes();
    void OnPressNo();

    Text* headerLabel = nullptr;
    Text* messageLabel = nullptr;
    Text* buttonYesLabel = nullptr;
    Text* buttonNoLabel = nullptr;
    Button* buttonYes = nullptr;
    Button* buttonNo = nullptr;

  protected:
    void Awake() override;
};

}  // namespace twinsight
