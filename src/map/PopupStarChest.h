#pragma once

#include "map/ChestInfoPopup.h"

namespace twinsight {

// What the star chest needs: how many stars open it and how many the
// player has collected towards it.
class PopupStarChest : public ChestInfoPopup {
  public:
    std::string TypeName() const override { return "PopupStarChest"; }
    void Bind(FieldBinder& binder) override {
        BindFields(binder, {"Title", "Message", "progress", "ProgressLabel", "ButtonLabel"});
    }

  protected:
    void Fill() override;
};

}  // namespace twinsight
