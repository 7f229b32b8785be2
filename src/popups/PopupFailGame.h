#pragma once

#include "popups/PopupBase.h"

namespace twinsight {

class Button;
class Text;

// The fail popup: the match is lost; the life timer goes on; back to the map.
class PopupFailGame : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupFailGame"; }
    void Bind(FieldBinder& binder) override;

    Button* continueButton = nullptr;
    Text* levelLabel = nullptr;
    Text* coupeLabel = nullptr;

  protected:
    void Awake() override;
};

}  // namespace twinsight
