#pragma once

#include "map/ChestInfoPopup.h"

namespace twinsight {

// What the island chest needs: the game that ends the current range and
// how far the player has come through it.
class PopupIslandChest : public ChestInfoPopup {
  public:
    std::string TypeName() const override { return "PopupIslandChest"; }
    void Bind(FieldBinder& binder) override {
        BindFields(binder, {"title", "message", "progress", "progressLabel", "buttonLabel"});
    }

  protected:
    void Fill() override;
};

}  // namespace twinsight
