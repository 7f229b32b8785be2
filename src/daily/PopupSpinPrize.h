#pragma once

#include "daily/SpinItem.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Image;
class Text;

// One segment's prize on the wheel: the small icon of its kind and "+value"
// ("+value h" for hours of unlimited lives).
class PopupSpinPrize : public Component {
  public:
    std::string TypeName() const override { return "PopupSpinPrize"; }

    Image* icon = nullptr;
    Text* value = nullptr;
    SpinItem item;

    void Bind(FieldBinder& binder) override;
    void Init(const SpinItem& shown);
};

}  // namespace twinsight
