#pragma once

#include "content/DailyEventsPrize.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Image;
class Text;

// One prize of the daily task popup: "+amount" ("+amount h" for hours of
// unlimited lives) beside the prize's icon.
class PopupDailyEventPrize : public Component {
  public:
    std::string TypeName() const override { return "PopupDailyEventPrize"; }

    Text* value = nullptr;
    Image* icon = nullptr;

    void Bind(FieldBinder& binder) override;
    void SetPrize(const CONFIG::DailyEventsPrize& prize);
};

}  // namespace twinsight
