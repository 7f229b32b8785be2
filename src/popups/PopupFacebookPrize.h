#pragma once

#include "popups/PopupBase.h"

namespace twinsight {

class Button;
class Text;
class View;

// The one-time prize for signing in with Facebook (popup type 13): the
// thanks button lets coins fly to the counter and, two seconds later,
// grants them and marks the prize collected. Leaving during the pause
// grants nothing.
class PopupFacebookPrize : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupFacebookPrize"; }

    Text* titleLabel = nullptr;
    Text* prizeLabel = nullptr;
    Button* button = nullptr;
    View* coinsPanel = nullptr;

    void Bind(FieldBinder& binder) override;

  protected:
    void Start() override;
};

}  // namespace twinsight
