#pragma once

#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Text;
class View;

// The one-time prize for signing in with Facebook (popup type 13): the
// thanks button lets coins fly to the counter and, two seconds later,
// grants them and marks the prize collected, in one write and only while
// the stored profile has not collected it. Leaving during the pause grants
// nothing.
class PopupFacebookPrize : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupFacebookPrize"; }

    Text* titleLabel = nullptr;
    Text* prizeLabel = nullptr;
    Button* button = nullptr;
    // The balance, shown in place of the map's coins panel (which the dim
    // would darken; see CoinsPanelStandIn); the coins land on its coin.
    View* coinsPanel = nullptr;
    View* coinsIcon = nullptr;
    Text* coinsValue = nullptr;

    void Bind(FieldBinder& binder) override;

  protected:
    void Start() override;
};

}  // namespace twinsight
