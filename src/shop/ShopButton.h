#pragma once

#include "platform/engine/Component.h"

namespace twinsight {

class Button;

// The map's shop button: opens the shop (popup type 19) with no hint row.
// When the map shows it, purchases an earlier run was paid for and never
// granted are granted.
class ShopButton : public Component {
  public:
    std::string TypeName() const override { return "ShopButton"; }

    Button* button = nullptr;

    void Bind(FieldBinder& binder) override;

  protected:
    void Start() override;

  private:
    bool wired_ = false;
};

}  // namespace twinsight
