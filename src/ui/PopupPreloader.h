#pragma once

#include "ui/PopupBase.h"

namespace twinsight {

class View;

// The waiting spinner (popup type 20) shown while a cloud, store or advert
// call is under way; whoever opened it closes it in both outcomes. Its
// spinner turns steadily on real time, so it keeps turning when the game
// is paused.
class PopupPreloader : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupPreloader"; }

    View* spinner = nullptr;
    float degreesPerSecond = -270.0f;

    void Bind(FieldBinder& binder) override;

  protected:
    void Update() override;
};

}  // namespace twinsight
