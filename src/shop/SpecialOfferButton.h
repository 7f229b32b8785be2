#pragma once

#include "platform/engine/Component.h"

namespace twinsight {

class Button;
class Text;

// The map's button of the unique offer: shown while an offer period runs,
// with the discount badge and the time left; a press opens the offer
// (popup type 31). It hides when the period ends.
class SpecialOfferButton : public Component {
  public:
    std::string TypeName() const override { return "SpecialOfferButton"; }

    Button* button = nullptr;
    Text* timer = nullptr;
    Text* disctount = nullptr;

    void Bind(FieldBinder& binder) override;

  protected:
    void Start() override;
    void Update() override;
};

}  // namespace twinsight
