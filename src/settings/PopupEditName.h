#pragma once

#include <string>

#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class InputField;
class Text;

// The name prompt (popup type 15) the map opens when the profile needs a
// name (a social first name failed the name check). A valid name is stored;
// an invalid one is put back and the prompt stays. Either way out clears the
// profile's need-update-name flag and asks the map for its next popup.
class PopupEditName : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupEditName"; }

    Text* titleLabel = nullptr;
    Text* messageLabel = nullptr;
    InputField* inputField = nullptr;
    Button* buttonSave = nullptr;
    Button* buttonClose = nullptr;

    void Bind(FieldBinder& binder) override;
    void OnPressSave();
    void OnPressClose();

  protected:
    void Awake() override;
    void Start() override;
};

}  // namespace twinsight
